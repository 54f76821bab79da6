#pragma once

namespace MetaEngine {

// Which container of the panels layer a panel is parented to.
enum class PanelPriority : int { None = 0, Hud = 1, Overlay = 2 };

}  // namespace MetaEngine
