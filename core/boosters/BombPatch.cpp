/*
 * Lists the cells a bomb of a given size covers around a centre, as pixel requests with index,
 * position and colour, leaving out cells off the grid and those whose colour is -1.
 */
#include "core/boosters/BombPatch.h"

#include <cmath>

namespace PixelArtCore::Boosters {

std::vector<PixelData> BombPatch::Requests(const PatternData& pattern, CellPosition centre, std::int32_t size) {
    std::vector<PixelData> requests;
    const std::int32_t half = size / 2;
    const float radius = static_cast<float>(size) * 0.5f;
    for (std::int32_t i = -half; i <= half; ++i) {
        for (std::int32_t j = -half; j <= half; ++j) {
            const std::int32_t x = centre.X + i;
            const std::int32_t y = centre.Y + j;
            if (!IsInsideGrid(x, y, pattern.Width, pattern.Height)) continue;
            // Size 5 gives half 2 and radius 2.5: offset (2, 1) at 2.24 stays, corner (2, 2) at
            // 2.83 goes.
            if (std::sqrt(static_cast<float>(i * i + j * j)) > radius) continue;
            const std::int32_t color = pattern.GetPixel(x, y);
            if (color == -1) continue;
            requests.emplace_back(CellIndex(x, y, pattern.Width), CellPosition{x, y}, color);
        }
    }
    return requests;
}

}  // namespace PixelArtCore::Boosters
