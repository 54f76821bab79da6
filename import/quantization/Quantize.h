#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "import/quantization/Cube.h"

namespace ImageQuantization {

// Adaptive colour-cube (octree) quantizer. One instance keeps its node
// storage between runs, so repeated runs do not allocate again.
class Quantize {
public:
    // Reduces `pixels` (0x00RRGGBB, the top byte ignored; rows one after
    // another) to at most maxColors colours and returns the palette
    // (0xFFRRGGBB). Every pixel is replaced by its palette index. A maxColors
    // below 1 is taken as 1.
    //
    // The weighted counts of the tree are exact for grids of fewer than
    // 131072 pixels, which every pattern grid is; larger pictures are handled
    // without overflow as well.
    std::vector<std::uint32_t> QuantizeImage(std::span<std::int32_t> pixels, std::int32_t maxColors);

    // The state left by the last run (depth, node count, level prunes).
    const Cube& LastRun() const { return _cube; }

private:
    Cube _cube;
};

}  // namespace ImageQuantization
