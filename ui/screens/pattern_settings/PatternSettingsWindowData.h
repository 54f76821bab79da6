#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/controller/GameData.h"
#include "platform/engine/render/Texture.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What the opener of WindowId::PatternSettingsWindow passes: the pattern to
// make and its source picture. OnCloseCallback gets the ready GameData once
// the pattern's files are written (the lobby passes its start-the-game
// step); it is not called when the player goes back or the save fails.
class PatternSettingsWindowData final : public MetaEngine::WindowData {
public:
    using CloseCallback = std::function<void(std::shared_ptr<PixelArtCore::GameData>)>;

    PatternSettingsWindowData() = default;
    PatternSettingsWindowData(std::int32_t patternId, std::shared_ptr<Engine::Texture2D> texture,
                              CloseCallback onClose = {})
        : PatternId(patternId), PatternTexture(std::move(texture)), OnCloseCallback(std::move(onClose)) {}

    std::int32_t PatternId = 0;  // below 100000 for library pictures, from 100000 for imported photos
    std::shared_ptr<Engine::Texture2D> PatternTexture;
    CloseCallback OnCloseCallback;
};

}  // namespace Game
