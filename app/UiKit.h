#pragma once

#include <string>
#include <string_view>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace Engine::UI {
class Button;
}

// The frame's palette and a few builders for its own screens (consent view,
// console): cream paper, ink and soft thread colours.
namespace Game::UiKit {

constexpr Engine::Color kPaper = Engine::Color::Hex(0xF6F1EA);
constexpr Engine::Color kBand = Engine::Color::Hex(0xEFE5D8);
constexpr Engine::Color kInk = Engine::Color::Hex(0x3D3A4B);
constexpr Engine::Color kMuted = Engine::Color::Hex(0x8C8698);
constexpr Engine::Color kCard = Engine::Color::Hex(0xFFFFFF);
constexpr Engine::Color kCoral = Engine::Color::Hex(0xEE8C7A);
constexpr Engine::Color kSage = Engine::Color::Hex(0x86B49A);
constexpr Engine::Color kLavender = Engine::Color::Hex(0xA99BD6);
constexpr Engine::Color kMustard = Engine::Color::Hex(0xF0C260);
constexpr Engine::Color kSky = Engine::Color::Hex(0x84BEE3);
constexpr Engine::Color kAccent = Engine::Color::Hex(0xE07A5F);
constexpr Engine::Color kAccentSoft = Engine::Color::Hex(0xF6D5C9);

Engine::GameObject* Node(const std::string& name, Engine::Transform* parent);
// Stretches over the parent, inset by the given edges.
void Stretch(Engine::GameObject* go, float left = 0, float bottom = 0, float right = 0, float top = 0);
// Anchored at (ax, ay) of the parent with this size and offset.
void Place(Engine::GameObject* go, Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 position = {});
// A rounded, sliced panel.
Engine::UI::Image* Panel(Engine::GameObject* go, Engine::Color color, int radius);
// A soft shadow behind a card, spilling a little past its edges.
void Shadow(Engine::Transform* card, int radius, float alpha = 0.10f);
// A text that lets the pointer through.
Engine::UI::Text* Label(Engine::Transform* parent, const std::string& text, int size, Engine::Color color,
                        Engine::UI::TextAnchor anchor = Engine::UI::TextAnchor::MiddleCenter,
                        std::string_view family = Engine::UI::FontLibrary::kDefaultFamily,
                        Engine::UI::FontStyle style = Engine::UI::FontStyle::Normal);
// A rounded pill button named `name` with a label; `fill` behind, `ink` for the text.
Engine::UI::Button* PillButton(const std::string& name, Engine::Transform* parent, const std::string& text,
                               Engine::Color fill, Engine::Color ink, int fontSize, int radius);
// UTF-8 of one code point (icon glyphs).
std::string Utf8(char32_t c);

}  // namespace Game::UiKit
