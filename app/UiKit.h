#pragma once

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "ui/framework/ScreenKit.h"

// The frame's own screens (consent view, console) are built from the screens'
// palette and builders; only the band colour and the shadow inside the card
// are theirs. Main thread.
namespace Game::UiKit {

using ScreenKit::kAccent;
using ScreenKit::kAccentSoft;
using ScreenKit::kCard;
using ScreenKit::kCoral;
using ScreenKit::kInk;
using ScreenKit::kLavender;
using ScreenKit::kMuted;
using ScreenKit::kMustard;
using ScreenKit::kPaper;
using ScreenKit::kSage;
using ScreenKit::kSky;
constexpr Engine::Color kBand = Engine::Color::Hex(0xEFE5D8);

using ScreenKit::Label;
using ScreenKit::Node;
using ScreenKit::Panel;
using ScreenKit::PillButton;
using ScreenKit::Place;
using ScreenKit::Stretch;
using ScreenKit::Utf8;
// A soft shadow as the card's child, spilling a little past its edges.
void Shadow(Engine::Transform* card, int radius, float alpha = 0.10f);

}  // namespace Game::UiKit
