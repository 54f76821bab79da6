/*
 * Walks the pattern in index order, stopping at the smaller of the grid size and the stored array,
 * and emits one request per non-empty cell after the first: colours -1, 4, 2, -1, 7 give requests
 * for cells 2 and 4.
 */
#include "core/boosters/FinishBooster.h"

#include "core/patterns/CellPosition.h"

namespace PixelArtCore::Boosters {

std::vector<PixelData> FinishBooster::Requests(const PatternData& pattern) {
    std::vector<PixelData> requests;
    const auto count = static_cast<std::int32_t>(pattern.CellCount());
    const auto stored = static_cast<std::int32_t>(pattern.Pixels.size());
    bool skippedFirst = false;
    for (std::int32_t i = 0; i < count && i < stored; ++i) {
        const std::int32_t color = pattern.Pixels[static_cast<std::size_t>(i)];
        if (color == -1) continue;
        if (!skippedFirst) {
            skippedFirst = true;
            continue;
        }
        requests.emplace_back(i, CellOf(i, pattern.Width), color);
    }
    return requests;
}

}  // namespace PixelArtCore::Boosters
