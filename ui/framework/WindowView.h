#pragma once

#include "ui/framework/BaseWindowView.h"
#include "ui/framework/WindowId.h"

namespace Game {

// The game's window and panel views, for WindowId.
class WindowView : public MetaEngine::AWindowView<WindowId> {};
class PanelView : public MetaEngine::APanelView<WindowId> {};

}  // namespace Game
