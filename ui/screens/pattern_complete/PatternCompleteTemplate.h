#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace MetaEngine {
class ModuleManager;
}

namespace Game::PatternCompleteScreen {

// The "PatternCompleteWindow" template. Template building only; main thread.
Engine::GameObject* BuildPatternCompleteWindow(Engine::Transform* parent);

// Registers the template by its WindowId name, and pairs the view with its controller.
void RegisterTemplate();
void RegisterModules(MetaEngine::ModuleManager& modules);

}  // namespace Game::PatternCompleteScreen
