#pragma once

#include <memory>
#include <utility>

#include "core/controller/GameData.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What the game window is opened with: the pattern to play.
class GameWindowData final : public MetaEngine::WindowData {
public:
    explicit GameWindowData(std::shared_ptr<PixelArtCore::GameData> gameData) : GameData(std::move(gameData)) {}

    std::shared_ptr<PixelArtCore::GameData> GameData;
};

}  // namespace Game
