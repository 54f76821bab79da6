#pragma once

#include <memory>

#include "core/controller/GameData.h"
#include "ui/framework/WindowData.h"

namespace Game {

class PatternCompleteWindowModel final : public MetaEngine::Model {
public:
    std::shared_ptr<PixelArtCore::GameData> GameData;  // the finished pattern's records
};

}  // namespace Game
