#pragma once

#include <cstdint>

namespace PixelArtCore::Controllers {

// What is left to stitch of one colour of the open pattern.
struct ColorState {
    std::int32_t PixelsToDraw = 0;  // cells of the pattern with this colour
    std::int32_t CurrentDrawn = 0;  // of those, the cells that hold it now
    bool Done = true;               // every cell of the colour stitched right

    friend bool operator==(const ColorState&, const ColorState&) = default;
};

}  // namespace PixelArtCore::Controllers
