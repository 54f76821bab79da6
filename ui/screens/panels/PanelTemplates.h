#pragma once

namespace MetaEngine {
class ModuleManager;
}

namespace Game::Panels {

// Registers the templates "NotificationPanel", "PendingPanel" and
// "CrossPromoPanel" with the asset catalogue, so that the window manager
// creates them by their WindowId names. Called once by the app before the
// game scene opens a panel; registering again replaces them.
void RegisterPanelTemplates();

// Pairs the three panel views with their controllers.
void RegisterPanelModules(MetaEngine::ModuleManager& moduleManager);

}  // namespace Game::Panels
