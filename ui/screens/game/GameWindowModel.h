#pragma once

#include <cstdint>
#include <memory>

#include "core/controller/GameData.h"
#include "platform/rx/ObservableValue.h"
#include "ui/framework/WindowData.h"

namespace Engine {
class Camera;
namespace UI {
class BaseRaycaster;
}
}  // namespace Engine

namespace Game {

// The game window's state as its view shows it.
class GameWindowModel final : public MetaEngine::Model {
public:
    Platform::ObservableValue<std::int32_t> BombsAmount{0};  // bombs the player owns
    Platform::ObservableValue<std::int32_t> HintAmount{0};   // hints the player owns
    Engine::Camera* TargetCamera = nullptr;                  // the scene's main camera
    Engine::UI::BaseRaycaster* TargetRaycaster = nullptr;    // the scene's UI raycaster
    std::shared_ptr<PixelArtCore::GameData> GameData;        // the pattern to play
};

}  // namespace Game
