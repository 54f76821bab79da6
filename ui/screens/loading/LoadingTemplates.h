#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace MetaEngine {
class ModuleManager;
}

namespace Game::Loading {

// The "LoadingWindow" template: the start screens' paper, band and title,
// and a white card with "Gathering your threads", the bar ("ProgressSlider")
// and its percent, over five breathing thread dots. Registering again
// replaces it.
void RegisterLoadingTemplate();
Engine::GameObject* BuildLoadingWindow(Engine::Transform* parent);

// Pairs LoadingWindowView with LoadingWindowController.
void RegisterLoadingModules(MetaEngine::ModuleManager& moduleManager);

}  // namespace Game::Loading
