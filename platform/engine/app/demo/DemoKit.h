#pragma once

#include <string>
#include <string_view>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/Text.h"

// What the demo pages are built from: one calm palette (cream paper, ink and
// soft thread colours) and a few small builders.
namespace Engine::Demo {

constexpr Color kPaper = Color::Hex(0xF6F1EA);       // behind the sampler
constexpr Color kBackground = Color::Hex(0xFBF6EE);  // behind the widgets
constexpr Color kInk = Color::Hex(0x3D3A4B);
constexpr Color kMuted = Color::Hex(0x8C8698);
constexpr Color kCard = Color::Hex(0xFFFFFF);
constexpr Color kCoral = Color::Hex(0xEE8C7A);
constexpr Color kSage = Color::Hex(0x86B49A);
constexpr Color kLavender = Color::Hex(0xA99BD6);
constexpr Color kMustard = Color::Hex(0xF0C260);
constexpr Color kSky = Color::Hex(0x84BEE3);
constexpr Color kRose = Color::Hex(0xE39AB8);
constexpr Color kAccent = Color::Hex(0xE07A5F);      // buttons, the current page
constexpr Color kAccentSoft = Color::Hex(0xF6D5C9);  // quieter buttons
constexpr Color kTrack = Color::Hex(0xE8E2D8);       // switch and slider tracks, idle dots
constexpr Color kTeal = Color::Hex(0x81B29A);        // a switch that is on

inline GameObject* Node(const std::string& name, Transform* parent) {
    return GameObject::CreateUI(name, parent);
}

// Stretches over the parent, inset by the given edges.
inline void Stretch(GameObject* go, float left = 0, float bottom = 0, float right = 0, float top = 0) {
    RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({left, bottom});
    rt->SetOffsetMax({-right, -top});
}

// A rounded, nine-sliced panel of `color` on `go`.
inline UI::Image* Panel(GameObject* go, Color color, int radius) {
    auto* image = go->AddComponent<UI::Image>();
    image->SetSprite(UI::ProceduralSprites::RoundedRect(radius));
    image->SetType(UI::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}
inline UI::Image* Panel(const std::string& name, Transform* parent, Color color, int radius) {
    return Panel(Node(name, parent), color, radius);
}

// A text that lets the pointer through to what lies under it.
inline UI::Text* Label(Transform* parent, const std::string& text, int size, Color color,
                       UI::TextAnchor anchor = UI::TextAnchor::MiddleLeft,
                       std::string_view family = UI::FontLibrary::kDefaultFamily,
                       UI::FontStyle style = UI::FontStyle::Normal) {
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

// UTF-8 for one code point (the icon font's glyphs).
inline std::string Utf8(char32_t c) {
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

}  // namespace Engine::Demo
