#pragma once

#include "core/textures/PatternTexture.h"
#include "platform/engine/scene/Object.h"
#include "ui/framework/WindowData.h"

namespace Game {

// What a lobby grid item is given once, on its first use: the lobby's
// progress-thumbnail atlas and whether it may offer its reset button.
class LobbyWindowItemModel final : public MetaEngine::Model {
public:
    Engine::WeakRef<PixelArtCore::PatternTexture> PatternTexture;
    bool ShowClear = false;
};

}  // namespace Game
