#pragma once

#include <string>
#include <string_view>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "ui/framework/ScreenKit.h"

// What the prompts are built from: the screens' palette and builders, the
// prompts' lighter paper, cloth and teal, and a few builders of their own.
namespace Game::PromptKit {

using ScreenKit::kAccent;
using ScreenKit::kAccentSoft;
using ScreenKit::kCard;
using ScreenKit::kInk;
using ScreenKit::kMuted;
using ScreenKit::kMustard;
using ScreenKit::kTrack;
constexpr Engine::Color kPaper = Engine::Color::Hex(0xFBF6EE);
constexpr Engine::Color kCloth = Engine::Color::Hex(0xF3E9DA);
constexpr Engine::Color kSage = Engine::Color::Hex(0x81B29A);

using ScreenKit::Label;
using ScreenKit::Node;
using ScreenKit::Panel;
using ScreenKit::Stretch;
using ScreenKit::Utf8;
// Anchored at `anchor` of the parent, with this size, offset and pivot.
void Place(Engine::GameObject* go, Engine::Vector2 anchor, Engine::Vector2 size, Engine::Vector2 offset = {0, 0},
           Engine::Vector2 pivot = {0.5f, 0.5f});
// A "Shadow" child stretched `spread` past `parent`'s edges and dropped by `drop`.
void Shadow(Engine::Transform* parent, int radius, float spread, float drop);

// A top-most canvas of its own (reference 1080 × 1920), named `name`, with a dimmed backdrop.
Engine::GameObject* OverlayCanvas(const std::string& name, Engine::Transform* parent, int sortingOrder);
// A white card with a soft shadow, centred.
Engine::GameObject* Card(Engine::Transform* parent, Engine::Vector2 size);
// A rounded button with an optional icon (Font Awesome 4 code point; 0 for none).
Engine::GameObject* PillButton(const std::string& name, Engine::Transform* parent, const std::string& text,
                               char32_t icon, Engine::Color color, Engine::Color textColor, int fontSize);

}  // namespace Game::PromptKit
