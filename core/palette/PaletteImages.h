#pragma once

#include <memory>
#include <vector>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Sprite.h"

namespace PixelArtCore {

// Pictures of the palette buttons, drawn by code: a round swatch, the selection
// ring, the "done" check mark and the 36 number pictures (index = colour id).
class PaletteImages {
public:
    static constexpr int kNumberSlotSize = 64;

    static Engine::Image Disc(int size);
    static Engine::Image Ring(int size, float thickness);
    static Engine::Image Check(int size);

    static std::shared_ptr<Engine::Sprite> DiscSprite();
    static std::shared_ptr<Engine::Sprite> RingSprite();
    static std::shared_ptr<Engine::Sprite> CheckSprite();
    static const std::vector<std::shared_ptr<Engine::Sprite>>& NumberSprites();
};

}  // namespace PixelArtCore
