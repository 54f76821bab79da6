/*
 * Puts together UI objects in code. Node, Stretch and Place create and position objects, Panel and
 * ShadowImage add image components to an object that already exists, and DropShadow and Label do
 * both under a given parent. No state is kept between calls: what a function makes hangs on the
 * object or parent passed in. The placement functions use the object's rectangle transform
 * directly, so it must have one.
 */
#include "platform/engine/ui/WidgetBuilders.h"

#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ProceduralSprites.h"

namespace Engine::UI::Builders {

GameObject* Node(const std::string& name, Transform* parent) { return GameObject::CreateUI(name, parent); }

void Stretch(GameObject* go, float left, float bottom, float right, float top) {
    RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({left, bottom});
    // The max offset is measured from the parent's top-right corner, so insets are negated: a
    // right inset of 10 becomes -10, inside the edge.
    rt->SetOffsetMax({-right, -top});
}

void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position) {
    RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
}

void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position, Vector2 pivot) {
    go->GetRectTransform()->SetPivot(pivot);
    Place(go, anchor, size, position);
}

Image* Panel(GameObject* go, Color color, int radius) {
    auto* image = go->AddComponent<Image>();
    image->SetSprite(ProceduralSprites::RoundedRect(radius));
    image->SetType(Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

Image* ShadowImage(GameObject* go, int radius, int blur, Color color) {
    auto* image = go->AddComponent<Image>();
    image->SetSprite(ProceduralSprites::SoftShadow(radius, blur));
    image->SetType(Image::Type::Sliced);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

void DropShadow(Transform* parent, int radius, float spread, float drop, Color color) {
    GameObject* shadow = Node("Shadow", parent);
    // Negative insets reach past the parent. A spread of 12 and drop of 5 gives 17 below, 12 at
    // each side and 10 above.
    Stretch(shadow, -spread, -spread - drop, -spread, -spread + drop * 0.4f);
    ShadowImage(shadow, radius, static_cast<int>(spread), color);
}

Text* Label(Transform* parent, const std::string& text, int size, Color color, TextAnchor anchor,
            std::string_view family, FontStyle style) {
    GameObject* go = Node("Label", parent);
    auto* t = go->AddComponent<Text>();
    t->SetFont(FontLibrary::Get(family));
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(anchor);
    t->SetFontStyle(style);
    t->SetText(text);
    t->SetRaycastTarget(false);
    return t;
}

// The ranges pick one to four bytes; 0xE001 takes the three-byte branch and gives EE 80 81.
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

}  // namespace Engine::UI::Builders
