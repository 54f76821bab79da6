#pragma once

#include <cstdint>

namespace PixelArtCore {

// A cell of a pattern grid: column X from the left, row Y from the bottom.
struct CellPosition {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Cells are stored row by row, bottom row first: index = x + y * width.
constexpr std::int32_t CellIndex(std::int32_t x, std::int32_t y, std::int32_t width) {
    return x + y * width;
}
constexpr std::int32_t CellIndex(CellPosition cell, std::int32_t width) {
    return cell.X + cell.Y * width;
}

// The inverse of CellIndex; a grid without columns has no cells, so it answers (-1, -1).
constexpr CellPosition CellOf(std::int32_t index, std::int32_t width) {
    if (width <= 0) return {-1, -1};
    return {index % width, index / width};
}

// True when (x, y) lies on a width x height grid.
constexpr bool IsInsideGrid(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace PixelArtCore
