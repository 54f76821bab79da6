#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "core/controller/GameData.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What the pattern-complete window is opened with: the finished pattern's
// records (the picture is not needed) and what to do after it closed (may be
// empty; the game window passes its own leave action, the lobby none).
class PatternCompleteWindowData final : public MetaEngine::WindowData {
public:
    PatternCompleteWindowData(std::function<void()> closeCallback, std::shared_ptr<PixelArtCore::GameData> gameData)
        : CloseCallback(std::move(closeCallback)), GameData(std::move(gameData)) {}
    explicit PatternCompleteWindowData(std::shared_ptr<PixelArtCore::GameData> gameData)
        : GameData(std::move(gameData)) {}

    std::function<void()> CloseCallback;
    std::shared_ptr<PixelArtCore::GameData> GameData;
};

}  // namespace Game
