/*
 * Builds the window shown for a finished pattern and registers it with its view and controller.
 * The builder works from top to bottom: titles, the card with the picture, the sparkles around it,
 * then the buttons. Pieces that the view must reach later are gathered in one Parts value along
 * the way and handed over at the end. The picture starts empty, and the view fills it in, animates
 * the card and captures the preview.
 */
#include "ui/screens/pattern_complete/PatternCompleteTemplate.h"

#include <string>

#include "core/textures/PatternTexture.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/widgets/Button.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowController.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowView.h"

namespace Game::PatternCompleteScreen {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

// These code points lie in Unicode's private use area, so they show as icons only in a font that
// defines them.
constexpr char32_t kIconStar = 0xF005;
constexpr char32_t kIconDownload = 0xF019;
constexpr char32_t kIconShare = 0xF1E0;  // share-alt
constexpr char32_t kIconBack = 0xF053;   // chevron-left


}  // namespace

GameObject* BuildPatternCompleteWindow(Transform* parent) {
    GameObject* root = Kit::Node(std::string(ToString(WindowId::PatternCompleteWindow)), parent);
    Kit::Stretch(root);
    // A popup: the game window stays beneath it until the flow leaves for the lobby.
    auto* window = root->AddComponent<WindowView>();
    window->SetIsPopup(true);
    MetaEngine::ScreenAnimations::AttachFade(window);
    root->AddComponent<UI::Image>()->SetColor(Kit::kPaper);
    // The view asks this component for the sprite of the finished progress.
    auto* textures = root->AddComponent<PixelArtCore::PatternTexture>();

    PatternCompleteWindowView::Parts parts;
    parts.PatternTexture = textures;

    UI::Text* title = Kit::Label(root->GetTransform(), "Pattern complete!", 84, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    title->GetGameObject()->SetName("Title");
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {1000, 130}, {0, -200});
    UI::Text* subtitle = Kit::Label(root->GetTransform(), "Every stitch in its place", 40, Kit::kMuted);
    subtitle->GetGameObject()->SetName("Subtitle");
    Kit::Place(subtitle->GetGameObject(), {0.5f, 1}, {1000, 70}, {0, -290});

    // The card with the finished picture, as large as the room between the title and the
    // buttons allows (square, at most 780 wide).
    GameObject* middle = Kit::Node("Middle", root->GetTransform());
    // The side insets set the width limit: in a parent 1080 wide, 1080 - 150 - 150 leaves 780. The
    // other two keep the card clear of the buttons and the titles.
    Kit::Stretch(middle, 150, 520, 150, 370);
    GameObject* holder = Kit::Node("CardHolder", middle->GetTransform());
    Kit::Stretch(holder);
    auto* square = holder->AddComponent<UI::RatioFitter>();
    // The holder takes the largest square that fits in Middle, so on a short screen the height
    // decides its size, and on a narrow one the width.
    square->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);
    square->SetAspectRatio(1);
    GameObject* card = Kit::Node("Card", holder->GetTransform());
    Kit::Stretch(card);
    Kit::Panel(card, Kit::kCard, 56);
    Kit::Shadow(card->GetTransform(), 56, 0.16f);
    // The view scales the holder, not the card itself. The sparkles are children of the holder, so
    // they grow and breathe together with the card.
    parts.Card = holder->GetRectTransform();

    GameObject* frame = Kit::Node("Frame", card->GetTransform());
    // A margin of 48 on each side keeps the picture off the card's rounded edge.
    Kit::Stretch(frame, 48, 48, 48, 48);
    GameObject* preview = Kit::Node("PreviewContainer", frame->GetTransform());
    Kit::Stretch(preview);
    auto* fitter = preview->AddComponent<UI::RatioFitter>();
    fitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);
    // Square only until the source picture is loaded; the view then sets the real width to height
    // ratio.
    fitter->SetAspectRatio(1);
    parts.AspectRatioFitter = fitter;
    // This is the node that gets captured. The card, its shadow and the sparkles are outside it
    // and so stay out of the saved and shared picture; anything added below it would appear there.
    parts.PreviewContainer = preview->GetRectTransform();
    // What the capture copies: the cloth behind the picture, then the picture.
    preview->AddComponent<UI::Image>()->SetColor(Color::Hex(0xF6F1E7));
    GameObject* picture = Kit::Node("ImgProgress", preview->GetTransform());
    Kit::Stretch(picture);
    auto* image = picture->AddComponent<UI::Image>();
    image->SetColor(Color(1, 1, 1, 0));  // empty until the picture arrives
    image->SetRaycastTarget(false);
    parts.ImgProgress = image;

    // Sparkles just outside the card's corners and sides.
    const struct {
        // The anchor is a fraction of the holder's size and the offset moves on from there. The
        // first entry, {0, 1} with {-40, 20}, lands 40 left of and 20 above the top left corner.
        Vector2 anchor;
        Vector2 offset;
        float size;
        Color color;
    } sparkles[] = {
        {{0, 1}, {-40, 20}, 60, Kit::kAccent},    {{1, 1}, {48, 6}, 46, Kit::kLavender},
        {{1, 0.6f}, {70, 0}, 38, Kit::kSage},     {{0, 0.45f}, {-70, 0}, 42, Kit::kLavender},
        {{0, 0}, {-34, -10}, 50, Kit::kSage},     {{1, 0}, {44, 24}, 58, Kit::kAccent},
    };
    int index = 0;
    for (const auto& s : sparkles) {
        // The running index gives each node its own name, Sparkle_0 to Sparkle_5.
        GameObject* sparkle = Kit::Node("Sparkle_" + std::to_string(index++), holder->GetTransform());
        Kit::Place(sparkle, s.anchor, {s.size, s.size}, s.offset);
        UI::Text* star = Kit::Icon(sparkle->GetTransform(), kIconStar, static_cast<int>(s.size), s.color);
        Kit::Stretch(star->GetGameObject());
        // Pass the glyph's own rect, not the box around it: the view looks for a Graphic on the
        // same object to change its opacity.
        parts.Sparkles.push_back(star->GetRectTransform());
    }

    UI::Button* save = Kit::IconPill("SaveButton", root->GetTransform(), kIconDownload, "Save", Kit::kAccent, Color::White());
    // Save and Share are 400 wide with offsets of -215 and 215, which leaves a gap of 30 and makes
    // the pair 830 wide, the same as the Back button below.
    Kit::Place(save->GetGameObject(), {0.5f, 0}, {400, 132}, {-215, 400});
    UI::Button* share = Kit::IconPill("ShareButton", root->GetTransform(), kIconShare, "Share", Kit::kSage, Color::White());
    Kit::Place(share->GetGameObject(), {0.5f, 0}, {400, 132}, {215, 400});
    UI::Button* back = Kit::IconPill("BackButton", root->GetTransform(), kIconBack, "Back to patterns", Kit::kCard, Kit::kInk);
    Kit::Place(back->GetGameObject(), {0.5f, 0}, {830, 120}, {0, 230});
    Kit::Shadow(back->GetTransform(), 56, 0.08f);
    parts.SaveButton = save;
    parts.ShareButton = share;
    parts.BackButton = back;

    auto* view = root->AddComponent<PatternCompleteWindowView>();
    // Parts must be complete by now, as the view copies the pointers out of it.
    view->SetParts(parts);
    return root;
}

void RegisterTemplate() {
    // Uses the same name that the builder gives its root node.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::PatternCompleteWindow)),
                                           BuildPatternCompleteWindow);
}

void RegisterModules(MetaEngine::ModuleManager& modules) {
    modules.Register<PatternCompleteWindowView, PatternCompleteWindowController>();
}

}  // namespace Game::PatternCompleteScreen
