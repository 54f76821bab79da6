#pragma once

namespace Engine {
class Camera;
class AudioSource;
namespace UI {
class GraphicRaycaster;
class CanvasScaler;
}  // namespace UI
}  // namespace Engine

namespace Game::Components {
class PanelsLayer;
class WindowsLayer;
}  // namespace Game::Components

namespace Game {

// How services reach the game scene's objects. Filled by the scene builder,
// held by the content root; the pointers live as long as the game scene.
struct SceneComponents {
    Engine::Camera* MainCamera = nullptr;
    // Disabling it blocks all UI input (the window manager's screen lock).
    Engine::UI::GraphicRaycaster* GraphicRaycaster = nullptr;
    Components::PanelsLayer* PanelsLayer = nullptr;
    Components::WindowsLayer* WindowsLayer = nullptr;
    Engine::UI::CanvasScaler* CanvasScaler = nullptr;
    Engine::AudioSource* MusicSource_1 = nullptr;
    Engine::AudioSource* MusicSource_2 = nullptr;
    Engine::AudioSource* SoundSource = nullptr;
};

}  // namespace Game
