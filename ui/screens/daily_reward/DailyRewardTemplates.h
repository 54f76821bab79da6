#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace MetaEngine {
class ModuleManager;
}

namespace Game::DailyReward {

// The "DailyRewardWindow" popup template. Template building only; main thread.
Engine::GameObject* BuildDailyRewardWindow(Engine::Transform* parent);

// Registers the template by its WindowId name, and pairs the view with its controller.
void RegisterDailyRewardTemplate();
void RegisterDailyRewardModules(MetaEngine::ModuleManager& modules);

}  // namespace Game::DailyReward
