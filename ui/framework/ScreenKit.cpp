/*
 * Assembles shadows, icons and buttons from smaller helpers such as Node, Panel and Label. The
 * larger builders reuse the smaller ones: IconPill starts from PillButton, and both icon buttons
 * draw their glyph through Icon. Objects belong to the scene tree under the given parent, and the
 * returned pointers only refer to them.
 */
#include "ui/framework/ScreenKit.h"

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/widgets/Button.h"

namespace Game::ScreenKit {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

Engine::UI::Image* ShadowImage(GameObject* shadow, int radius, float alpha) {
    return Engine::UI::Builders::ShadowImage(shadow, radius, 24, Color(0.24f, 0.18f, 0.12f, alpha));
}

// Call this after the card has its parent, position and size: the values are copied once, so a
// card moved or resized later leaves its shadow behind.
void Shadow(Transform* card, int radius, float alpha) {
    GameObject* shadow = Node("Shadow", card->Parent());
    // Taking the card's index pushes the card one place up, so the shadow draws behind it: a card
    // at 2 moves to 3 and the shadow sits at 2.
    shadow->GetTransform()->SetSiblingIndex(card->GetSiblingIndex());
    Engine::RectTransform* rt = shadow->GetRectTransform();
    Engine::RectTransform* cardRect = card->GetGameObject()->GetRectTransform();
    rt->SetAnchors(cardRect->AnchorMin(), cardRect->AnchorMax());
    rt->SetPivot(cardRect->Pivot());
    rt->SetAnchoredPosition(cardRect->AnchoredPosition() + Vector2{0, -10});
    // With a centred pivot this adds 22 units per side; the 10-unit drop above then leaves 12
    // showing at the top and 32 at the bottom.
    rt->SetSizeDelta(cardRect->SizeDelta() + Vector2{44, 44});
    ShadowImage(shadow, radius, alpha);
}

// The glyph is ordinary text in the icon font, so size is a font size and color tints it.
UI::Text* Icon(Transform* parent, char32_t glyph, int size, Color color) {
    UI::Text* icon = Label(parent, Utf8(glyph), size, color, UI::TextAnchor::MiddleCenter, UI::FontLibrary::kIconFamily);
    icon->GetGameObject()->SetName("Icon");
    return icon;
}

UI::Button* PillButton(const std::string& name, Transform* parent, const std::string& text, Color fill, Color ink,
                       int fontSize, int radius) {
    GameObject* go = Node(name, parent);
    UI::Image* background = Panel(go, fill, radius);
    auto* button = go->AddComponent<UI::Button>();
    button->SetTargetGraphic(background);
    UI::Text* label = Label(go->GetTransform(), text, fontSize, ink, UI::TextAnchor::MiddleCenter,
                            UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Stretch(label->GetGameObject(), 16, 0, 16, 0);
    return button;
}

UI::Button* IconButton(const std::string& name, Transform* parent, char32_t glyph, float diameter, Color fill,
                       Color ink) {
    GameObject* go = Node(name, parent);
    go->GetRectTransform()->SetSizeDelta({diameter, diameter});
    auto* background = go->AddComponent<UI::Image>();
    // The cast drops any fraction, so a diameter of 96.5 gets a 96 circle drawn in a 96.5 rect.
    background->SetSprite(UI::ProceduralSprites::Circle(static_cast<int>(diameter)));
    background->SetColor(fill);
    auto* button = go->AddComponent<UI::Button>();
    button->SetTargetGraphic(background);
    // The glyph takes 45% of the diameter, rounded down: 90 gives a font size of 40.
    UI::Text* icon = Icon(go->GetTransform(), glyph, static_cast<int>(diameter * 0.45f), ink);
    Stretch(icon->GetGameObject());
    return button;
}

Engine::UI::Button* IconPill(const std::string& name, Engine::Transform* parent, char32_t glyph,
                             const std::string& text, Engine::Color fill, Engine::Color ink,
                             const IconPillLayout& layout) {
    // PillButton adds its own centred label, which cannot take the layout's anchor or left inset,
    // so the caption goes into a separate one. The button thus holds several Text objects, and a
    // search for the first may not find the caption.
    Engine::UI::Button* button = PillButton(name, parent, "", fill, ink, 40, 56);
    Engine::UI::Text* icon = Icon(button->GetTransform(), glyph, layout.iconSize, ink);
    // Anchored to the middle of the left edge, so iconX is measured from there whatever the pill's
    // width.
    Place(icon->GetGameObject(), {0, 0.5f}, {60, 60}, {layout.iconX, 0});
    Engine::UI::Text* label = Label(button->GetTransform(), text, 40, ink, layout.labelAnchor,
                                    Engine::UI::FontLibrary::kDefaultFamily, Engine::UI::FontStyle::Bold);
    // labelLeft has to clear the icon's 60-unit box, as nothing here keeps the two apart.
    Stretch(label->GetGameObject(), layout.labelLeft, 0, 24, 0);
    return button;
}

}  // namespace Game::ScreenKit
