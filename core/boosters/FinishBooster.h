#pragma once

#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PixelData.h"

namespace PixelArtCore::Boosters {

// What the finish booster stitches: every non-empty cell in index order with its
// own colour, except the first one, which is left for the player to complete.
class FinishBooster {
public:
    static std::vector<PixelData> Requests(const PatternData& pattern);
};

}  // namespace PixelArtCore::Boosters
