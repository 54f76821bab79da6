#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace MetaEngine {
class ModuleManager;
}

namespace Game::Settings {

// The "SettingsWindow" popup template, with its credits panel. Template building only; main thread.
Engine::GameObject* BuildSettingsWindow(Engine::Transform* parent);

// Registers the template by its WindowId name, and pairs the view with its controller.
void RegisterSettingsTemplate();
void RegisterSettingsModules(MetaEngine::ModuleManager& modules);

}  // namespace Game::Settings
