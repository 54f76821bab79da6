#pragma once

#include "platform/engine/image/Image.h"

namespace PixelArtCore {

// One block of cross-stitch cloth: a soft woven square with the needle holes at
// its corners. Tiled once per cell (repeat wrap) it makes the ground of the field;
// the tile is seamless because every edge shows the same half groove and quarter holes.
class StitchClothImage {
public:
    static constexpr int kDefaultSize = 64;

    static Engine::Image Build(int size = kDefaultSize);
    // One cross stitch for the stitched cells: thread shading in rgb, thread coverage in
    // alpha, the second ("\\") thread laid over the first ("/").
    static Engine::Image CrossRelief(int size = kDefaultSize);
    // The tile's mean colour; the shader blends to it where a cell is only a few pixels big.
    static Engine::Color32 Average(const Engine::Image& tile);
};

}  // namespace PixelArtCore
