#pragma once

#include <string>
#include <string_view>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

// What the prompts are built from: the game's calm palette and a few builders.
namespace Game::PromptKit {

constexpr Engine::Color kInk = Engine::Color::Hex(0x3D3A4B);
constexpr Engine::Color kMuted = Engine::Color::Hex(0x8C8698);
constexpr Engine::Color kCard = Engine::Color::Hex(0xFFFFFF);
constexpr Engine::Color kPaper = Engine::Color::Hex(0xFBF6EE);
constexpr Engine::Color kCloth = Engine::Color::Hex(0xF3E9DA);
constexpr Engine::Color kAccent = Engine::Color::Hex(0xE07A5F);
constexpr Engine::Color kAccentSoft = Engine::Color::Hex(0xF6D5C9);
constexpr Engine::Color kMustard = Engine::Color::Hex(0xF0C260);
constexpr Engine::Color kSage = Engine::Color::Hex(0x81B29A);
constexpr Engine::Color kTrack = Engine::Color::Hex(0xE8E2D8);

Engine::GameObject* Node(const std::string& name, Engine::Transform* parent);
void Stretch(Engine::GameObject* go, float left = 0, float bottom = 0, float right = 0, float top = 0);
void Place(Engine::GameObject* go, Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 offset = {0, 0},
           Engine::Vector2 pivot = {0.5f, 0.5f});
Engine::UI::Image* Panel(Engine::GameObject* go, Engine::Color color, int radius);
void Shadow(Engine::Transform* parent, int radius, float spread, float drop);
Engine::UI::Text* Label(Engine::Transform* parent, const std::string& text, int size, Engine::Color color,
                        Engine::UI::TextAnchor anchor,
                        std::string_view family = Engine::UI::FontLibrary::kDefaultFamily,
                        Engine::UI::FontStyle style = Engine::UI::FontStyle::Normal);
std::string Utf8(char32_t c);

// A top-most canvas of its own (reference 1080 × 1920), named `name`, with a dimmed backdrop.
Engine::GameObject* OverlayCanvas(const std::string& name, Engine::Transform* parent, int sortingOrder);
// A white card with a soft shadow, centred.
Engine::GameObject* Card(Engine::Transform* parent, Engine::Vector2 size);
// A rounded button with an optional icon (Font Awesome 4 code point; 0 for none).
Engine::GameObject* PillButton(const std::string& name, Engine::Transform* parent, const std::string& text,
                               char32_t icon, Engine::Color color, Engine::Color textColor, int fontSize);

}  // namespace Game::PromptKit
