#pragma once

#include <cstdint>
#include <vector>

#include "core/patterns/CellPosition.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PixelData.h"

namespace PixelArtCore::Boosters {

// The disc of cells a bomb stitches: with s the bomb size and h = s / 2, the
// cells (cx + i, cy + j) for i, j in -h..h that lie on the grid, are at most
// s / 2 from the centre and are not empty. Each becomes a request to put its
// own pattern colour there, so bomb cells always count as right.
class BombPatch {
public:
    static std::vector<PixelData> Requests(const PatternData& pattern, CellPosition centre, std::int32_t size);
};

}  // namespace PixelArtCore::Boosters
