#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace MetaEngine {
class ModuleManager;
}

namespace Game::GameScreen {

// The "GameWindow" template: the field and palette of the coloring
// controller (through core's field builder) with the game window's header,
// boosters and cover. Template building only; main thread.
Engine::GameObject* BuildGameWindow(Engine::Transform* parent);

// Registers the template by its WindowId name, and pairs the view with its controller.
void RegisterTemplate();
void RegisterModules(MetaEngine::ModuleManager& modules);

}  // namespace Game::GameScreen
