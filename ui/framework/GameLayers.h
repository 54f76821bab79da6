#pragma once

#include "ui/framework/PanelsLayer.h"
#include "ui/framework/WindowId.h"
#include "ui/framework/WindowsLayer.h"

namespace Game::Components {

// The game scene's two layers, for WindowId.
class WindowsLayer final : public MetaEngine::WindowsLayer<WindowId> {};
class PanelsLayer final : public MetaEngine::PanelsLayer<WindowId> {};

}  // namespace Game::Components
