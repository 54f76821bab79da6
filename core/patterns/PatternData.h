#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/image/Image.h"

namespace PixelArtCore {

// The pattern itself (file Data.json): its palette and, per cell, the colour
// id that belongs there or -1 for an empty cell.
struct PatternData {
    static constexpr std::string_view kFileName = "Data";

    std::vector<Engine::Color32> Palette;  // index = colour id; the number shown is id + 1
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::int32_t> Pixels;  // Width * Height entries, cell-index order

    PatternData() = default;
    PatternData(std::vector<std::int32_t> pixels, std::vector<Engine::Color32> palette, std::int32_t width,
                std::int32_t height)
        : Palette(std::move(palette)), Width(width), Height(height), Pixels(std::move(pixels)) {}

    // The colour id of cell (x, y); -1 also for a cell the record does not hold
    // (a damaged file may carry fewer entries than its size says).
    std::int32_t GetPixel(std::int32_t x, std::int32_t y) const;
    std::int64_t CellCount() const { return Width > 0 && Height > 0 ? static_cast<std::int64_t>(Width) * Height : 0; }

    // Reads a picture pixel by pixel in cell-index order: alpha 0 gives -1,
    // any other pixel the index of its exact RGBA value, appended to the
    // palette on first occurrence.
    static PatternData FromImage(const Engine::Image& image);

    std::string ToJson() const;
    static std::shared_ptr<PatternData> FromJson(std::string_view text, std::string* error = nullptr);

    friend bool operator==(const PatternData&, const PatternData&) = default;
};

}  // namespace PixelArtCore
