#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/render/Texture.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What the pattern settings view shows: the pattern's id and its source picture.
class PatternSettingsWindowModel final : public MetaEngine::Model {
public:
    std::int32_t PatternId = 0;
    std::shared_ptr<Engine::Texture2D> PatternTexture;
};

}  // namespace Game
