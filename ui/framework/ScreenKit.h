#pragma once

#include <string>
#include <string_view>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/WidgetBuilders.h"

namespace Engine::UI {
class Button;
}

// The screens' palette and builders, shared by every screen template: cream
// paper, ink and soft thread colours, rounded cards with soft shadows, the
// Quicksand and Comfortaa faces and Font Awesome icons. Template building
// only; main thread.
namespace Game::ScreenKit {

constexpr Engine::Color kPaper = Engine::Color::Hex(0xF6F1EA);
constexpr Engine::Color kInk = Engine::Color::Hex(0x3D3A4B);
constexpr Engine::Color kMuted = Engine::Color::Hex(0x8C8698);
constexpr Engine::Color kCard = Engine::Color::Hex(0xFFFFFF);
constexpr Engine::Color kTrack = Engine::Color::Hex(0xE8E2D8);
constexpr Engine::Color kAccent = Engine::Color::Hex(0xE07A5F);
constexpr Engine::Color kAccentSoft = Engine::Color::Hex(0xF6D5C9);
constexpr Engine::Color kSage = Engine::Color::Hex(0x86B49A);
constexpr Engine::Color kLavender = Engine::Color::Hex(0xA99BD6);
constexpr Engine::Color kCoral = Engine::Color::Hex(0xEE8C7A);
constexpr Engine::Color kMustard = Engine::Color::Hex(0xF0C260);
constexpr Engine::Color kSky = Engine::Color::Hex(0x84BEE3);
constexpr Engine::Color kToast = Engine::Color::Hex(0x3D3A4B, 0.92f);  // behind short messages

// Font Awesome 4 code points.
constexpr char32_t kIconClose = 0xF00D;
constexpr char32_t kIconSpinner = 0xF1CE;  // circle-notch
constexpr char32_t kIconImage = 0xF03E;
constexpr char32_t kIconTh = 0xF00A;
constexpr char32_t kIconHeart = 0xF004;
constexpr char32_t kIconTrash = 0xF1F8;

using Engine::UI::Builders::Label;
using Engine::UI::Builders::Node;
using Engine::UI::Builders::Panel;
using Engine::UI::Builders::Place;
using Engine::UI::Builders::Stretch;
using Engine::UI::Builders::Utf8;
// The screens' warm soft-shadow image on `go` (blur 24).
Engine::UI::Image* ShadowImage(Engine::GameObject* go, int radius, float alpha);
// A soft shadow under a card, spilling past its edges (added as the card's first child).
void Shadow(Engine::Transform* card, int radius, float alpha = 0.12f);
// A glyph of the icon font.
Engine::UI::Text* Icon(Engine::Transform* parent, char32_t glyph, int size, Engine::Color color);
// A rounded pill button named `name` with a bold label.
Engine::UI::Button* PillButton(const std::string& name, Engine::Transform* parent, const std::string& text,
                               Engine::Color fill, Engine::Color ink, int fontSize = 34, int radius = 40);
// A pill button named `name` with an icon before its bold label: the icon `iconSize` high
// centred `iconX` from the left edge, the label from `labelLeft` on, aligned by `labelAnchor`.
struct IconPillLayout {
    int iconSize = 40;
    float iconX = 76;
    float labelLeft = 124;
    Engine::UI::TextAnchor labelAnchor = Engine::UI::TextAnchor::MiddleLeft;
};
Engine::UI::Button* IconPill(const std::string& name, Engine::Transform* parent, char32_t glyph,
                             const std::string& text, Engine::Color fill, Engine::Color ink,
                             const IconPillLayout& layout = {});
// A round button named `name` showing an icon.
Engine::UI::Button* IconButton(const std::string& name, Engine::Transform* parent, char32_t glyph, float diameter,
                               Engine::Color fill, Engine::Color ink);
}  // namespace Game::ScreenKit
