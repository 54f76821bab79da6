#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace MetaEngine {
class ModuleManager;
}

namespace Game::ImportPanel {

// The "ImportPanel" template: a card over the dimmed lobby with the title,
// "BackButton", the imported photos ("Photo_<id>") or a hint while there
// are none, and "ImportButton" with its "AdsIcon". Registering again replaces it.
void RegisterImportPanelTemplate();
Engine::GameObject* BuildImportPanel(Engine::Transform* parent);

// Pairs ImportPanelView with ImportPanelController.
void RegisterImportPanelModules(MetaEngine::ModuleManager& moduleManager);

}  // namespace Game::ImportPanel
