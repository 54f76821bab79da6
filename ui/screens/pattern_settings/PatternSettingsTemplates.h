#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace MetaEngine {
class ModuleManager;
}

namespace Game::PatternSettings {

// The "PatternSettingsWindow" template: a full window on cream paper with
// the back button ("BackButton") and title, the large preview card, the
// settings card (the labels over "SizeSlider", "ColorsAmountSlider",
// "ContrastSlider") and the play button ("PlayButton"); "RaycastBlocker"
// covers it while the pattern is saved. Registering again replaces it.
void RegisterPatternSettingsTemplate();
Engine::GameObject* BuildPatternSettingsWindow(Engine::Transform* parent);

// Pairs PatternSettingsWindowView with PatternSettingsWindowController.
void RegisterPatternSettingsModules(MetaEngine::ModuleManager& moduleManager);

}  // namespace Game::PatternSettings
