#pragma once

#include <cstdint>

#include "core/patterns/CellPosition.h"

namespace PixelArtCore {

// One cell paint request or result; lives in memory only.
struct PixelData {
    std::int32_t Id = 0;        // cell index
    CellPosition MapPosition;   // the same cell as column and row
    std::int32_t ColorId = -1;  // colour to put into (or found in) the cell; -1 clears it

    PixelData() = default;
    PixelData(std::int32_t id, CellPosition mapPosition, std::int32_t colorId)
        : Id(id), MapPosition(mapPosition), ColorId(colorId) {}

    friend bool operator==(const PixelData&, const PixelData&) = default;
};

}  // namespace PixelArtCore
