/*
 * Builds the shared backdrop and title block from plain images, procedural circles and labels.
 * Backdrop colours the root and hangs a band with a row of dots from its top edge. Title stacks a
 * badge over two lines of text in a block whose height follows the badge size. Both only add
 * children to what they are given and keep no state.
 */
#include "ui/screens/authentication/StartScreenArt.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "ui/framework/ScreenKit.h"

namespace Game::StartScreenArt {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;
using Engine::Color;
using Engine::GameObject;

namespace {

constexpr float kTitleHeight = 0.64f;  // the title's centre, a share of the screen's height
constexpr Color kBand = Color::Hex(0xEFE5D8);
constexpr Color kThreads[] = {Color::Hex(0xEE8C7A), Color::Hex(0xF0C260), Kit::kSage, Color::Hex(0x84BEE3),
                              Kit::kLavender};

// The diameter is that of the sprite, not the size on screen, which comes from the object's rect.
// Callers pass twice the drawn size: 52 for a 26 dot.
UI::Image* Disc(GameObject* go, int diameter, Color color) {
    auto* image = go->AddComponent<UI::Image>();
    image->SetSprite(UI::ProceduralSprites::Circle(diameter));
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace

void Backdrop(GameObject* root) {
    root->AddComponent<UI::Image>()->SetColor(Kit::kPaper);
    GameObject* band = Kit::Node("Band", root->GetTransform());
    Engine::RectTransform* rt = band->GetRectTransform();
    // Anchored to both top corners with a width delta of 0, the band spans the full width; the
    // pivot on its upper edge makes it reach 560 down.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 560});
    auto* image = band->AddComponent<UI::Image>();
    image->SetColor(kBand);
    image->SetRaycastTarget(false);
    for (int i = 0; i < 5; ++i) {
        GameObject* dot = Kit::Node("Thread", band->GetTransform());
        // Subtracting 2 centres the row: the dots sit at -116, -58, 0, 58 and 116. The loop's 5
        // has to match the number of colours in kThreads.
        Kit::Place(dot, {0.5f, 1.0f}, {26, 26}, {(i - 2) * 58.0f, -118});
        Disc(dot, 52, kThreads[i]);
    }
}

GameObject* Title(Engine::Transform* parent, float badgeSize) {
    GameObject* title = Kit::Node("Title", parent);
    // The badge takes the top and the fixed 300 below holds the text. At the default 230 the block
    // is 530 high. The text is anchored to the bottom and reaches up to 225, so 75 stays free
    // under the badge at any size.
    Kit::Place(title, {0.5f, kTitleHeight}, {900, badgeSize + 300});
    Engine::Transform* t = title->GetTransform();

    // A round white badge on a soft ring, a little stitched grid in it.
    GameObject* badge = Kit::Node("Badge", t);
    Kit::Place(badge, {0.5f, 1.0f}, {badgeSize, badgeSize}, {0, -badgeSize / 2});
    Kit::Shadow(badge->GetTransform(), static_cast<int>(badgeSize / 2), 0.14f);
    Disc(badge, static_cast<int>(badgeSize * 2), Kit::kCard);
    GameObject* ring = Kit::Node("Ring", badge->GetTransform());
    Kit::Stretch(ring, 18, 18, 18, 18);
    Disc(ring, static_cast<int>(badgeSize * 2), Kit::kAccentSoft);
    // The icon scales with the badge: 92 at the default 230. The ring's inset of 18 stays fixed.
    UI::Text* glyph = Kit::Icon(ring->GetTransform(), Kit::kIconTh, static_cast<int>(badgeSize * 0.4f), Kit::kAccent);
    Kit::Stretch(glyph->GetGameObject(), 0, 0, 0, 6);

    UI::Text* name = Kit::Label(t, "Quiltora", 112, Kit::kInk, UI::TextAnchor::MiddleCenter, UI::FontLibrary::kTitleFamily,
                                UI::FontStyle::Bold);
    Kit::Place(name->GetGameObject(), {0.5f, 0.0f}, {880, 150}, {0, 150});
    UI::Text* line = Kit::Label(t, "Stitch a little calm into your day", 40, Kit::kMuted);
    Kit::Place(line->GetGameObject(), {0.5f, 0.0f}, {880, 70}, {0, 50});
    return title;
}

}  // namespace Game::StartScreenArt
