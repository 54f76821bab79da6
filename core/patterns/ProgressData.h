#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PixelArtCore {

// The player's work on a pattern (file Progress.json): per cell the colour id
// stitched there, or -1 while unstitched.
struct ProgressData {
    static constexpr std::string_view kFileName = "Progress";

    std::vector<std::int32_t> Pixels;  // Width * Height entries, cell-index order
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Percents = 0;  // 0..100, share of non-empty cells holding their right colour

    ProgressData() = default;
    // Every cell unstitched, 0 percent.
    ProgressData(std::int32_t width, std::int32_t height);

    // The stitched colour of cell (x, y); -1 also for a cell the record does not hold.
    std::int32_t Map(std::int32_t x, std::int32_t y) const;
    std::int64_t CellCount() const { return Width > 0 && Height > 0 ? static_cast<std::int64_t>(Width) * Height : 0; }

    std::string ToJson() const;
    static std::shared_ptr<ProgressData> FromJson(std::string_view text, std::string* error = nullptr);

    friend bool operator==(const ProgressData&, const ProgressData&) = default;
};

}  // namespace PixelArtCore
