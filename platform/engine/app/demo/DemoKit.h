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
#include "platform/engine/ui/WidgetBuilders.h"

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

using UI::Builders::Node;
using UI::Builders::Panel;
using UI::Builders::Stretch;
using UI::Builders::Utf8;

inline UI::Image* Panel(const std::string& name, Transform* parent, Color color, int radius) {
    return Panel(Node(name, parent), color, radius);
}

// A label; the demo's sit at the left by default.
inline UI::Text* Label(Transform* parent, const std::string& text, int size, Color color,
                       UI::TextAnchor anchor = UI::TextAnchor::MiddleLeft,
                       std::string_view family = UI::FontLibrary::kDefaultFamily,
                       UI::FontStyle style = UI::FontStyle::Normal) {
    return UI::Builders::Label(parent, text, size, color, anchor, family, style);
}

}  // namespace Engine::Demo
