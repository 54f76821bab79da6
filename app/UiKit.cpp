#include "app/UiKit.h"

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/widgets/Button.h"

namespace Game::UiKit {
using namespace Engine;

GameObject* Node(const std::string& name, Transform* parent) {
    return GameObject::CreateUI(name, parent);
}

void Stretch(GameObject* go, float left, float bottom, float right, float top) {
    RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({left, bottom});
    rt->SetOffsetMax({-right, -top});
}

void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position) {
    RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
}

UI::Image* Panel(GameObject* go, Color color, int radius) {
    auto* image = go->AddComponent<UI::Image>();
    image->SetSprite(UI::ProceduralSprites::RoundedRect(radius));
    image->SetType(UI::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

void Shadow(Transform* card, int radius, float alpha) {
    GameObject* shadow = Node("Shadow", card);
    Stretch(shadow, -22, -30, -22, -14);
    auto* image = shadow->AddComponent<UI::Image>();
    image->SetSprite(UI::ProceduralSprites::SoftShadow(radius, 24));
    image->SetType(UI::Image::Type::Sliced);
    image->SetColor(Color(0.24f, 0.18f, 0.12f, alpha));
    image->SetRaycastTarget(false);
}

UI::Text* Label(Transform* parent, const std::string& text, int size, Color color, UI::TextAnchor anchor,
                std::string_view family, UI::FontStyle style) {
    GameObject* go = Node("Label", parent);
    auto* t = go->AddComponent<UI::Text>();
    t->SetFont(UI::FontLibrary::Get(family));
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(anchor);
    t->SetFontStyle(style);
    t->SetText(text);
    t->SetRaycastTarget(false);
    return t;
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

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace Game::UiKit
