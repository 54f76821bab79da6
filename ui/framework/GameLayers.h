#pragma once

#include "ui/framework/PanelsLayer.h"
#include "ui/framework/WindowId.h"
#include "ui/framework/WindowParaLayer.h"
#include "ui/framework/WindowsLayer.h"

namespace Game::Components {

// The game scene's two layers, for WindowId.
class WindowsLayer final : public MetaEngine::WindowsLayer<WindowId> {};
class PanelsLayer final : public MetaEngine::PanelsLayer<WindowId> {};

struct ScreenLayers {
    WindowsLayer* Windows = nullptr;
    MetaEngine::WindowParaLayer* Popups = nullptr;
    PanelsLayer* Panels = nullptr;
};

// Builds the layers stretched over `canvas`, bottom to top:
//   "WindowsLayer"  full windows, with "PopupLayer" (the para layer) as its
//                   last child: the soft dimming "DarkenBackground" (inactive)
//                   and the popups above it;
//   "PanelsLayer"   panels, with one container per priority ("HudPanels",
//                   "OverlayPanels") in the priority list; panels of priority
//                   None go under the layer itself.
// Scene building only; main thread.
ScreenLayers BuildScreenLayers(Engine::Transform* canvas);

}  // namespace Game::Components
