/*
 * Computes the pixels of the number and progress overlays from pattern and progress data, without
 * touching textures or materials. The Build methods fill a whole colour list by cell index, and
 * CopyInto converts it into an image index by index. DrawCells writes single cells straight into
 * the image and goes through ProgressCell like BuildProgress, so both paths give a cell the same
 * colour.
 */
#include "core/overlays/OverlayColors.h"

#include <algorithm>

namespace PixelArtCore {

Engine::Color OverlayColors::NumberCell(std::int32_t colorId) {
    if (colorId < 0) return Engine::Color::Clear();
    const auto column = static_cast<float>(colorId % kNumbersInRow);
    const auto row = static_cast<float>(colorId / kNumbersInRow);
    const float beyondSheet = colorId >= kNumbersInRow * kNumbersInRow ? 1.0f : 0.0f;
    // Rows count from the top but y grows upward, hence the flip: id 8 is column 2, row 1, giving
    // (2/6, 4/6). Ids 0 to 35 fit the sheet; 36 sets blue.
    return {column * kSlot, 1.0f - (row + 1.0f) * kSlot, beyondSheet, 1.0f};
}

Engine::Vector2 OverlayColors::HighLight(std::int32_t colorId) {
    // C++ division truncates toward zero, so -1 gives (-1/6, 5/6).
    const auto column = static_cast<float>(colorId % kNumbersInRow);
    const auto row = static_cast<float>(colorId / kNumbersInRow);
    // Must stay the same corner formula as in NumberCell, or the selected colour's cells would not
    // match.
    return {column / 6.0f, 1.0f - (row + 1.0f) / 6.0f};
}

Engine::Color OverlayColors::ProgressCell(std::int32_t stitched, std::int32_t expected,
                                          const std::vector<Engine::Color32>& palette) {
    if (stitched < 0 || static_cast<std::size_t>(stitched) >= palette.size()) return Engine::Color::Clear();
    Engine::Color color(palette[static_cast<std::size_t>(stitched)]);
    if (stitched != expected) color.a = kWrongStitchAlpha;
    return color;
}

void OverlayColors::BuildNumbers(const PatternData& pattern, std::vector<Engine::Color>& out) {
    // A negative cell count gives an empty list; cells beyond the end of Pixels stay clear.
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(pattern.CellCount(), 0));
    out.assign(count, Engine::Color::Clear());
    const std::size_t known = std::min(count, pattern.Pixels.size());
    for (std::size_t i = 0; i < known; ++i) out[i] = NumberCell(pattern.Pixels[i]);
}

void OverlayColors::BuildProgress(const PatternData& pattern, const ProgressData& progress,
                                  std::vector<Engine::Color>& out) {
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(pattern.CellCount(), 0));
    out.assign(count, Engine::Color::Clear());
    const std::size_t known = std::min(count, progress.Pixels.size());
    for (std::size_t i = 0; i < known; ++i) {
        // No drawn stitch has id -1, so a stitched cell the pattern does not cover comes out at
        // half alpha like a wrong one.
        const std::int32_t expected = i < pattern.Pixels.size() ? pattern.Pixels[i] : -1;
        out[i] = ProgressCell(progress.Pixels[i], expected, pattern.Palette);
    }
}

bool OverlayColors::DrawCells(Engine::Image& image, const PatternData& pattern, const std::vector<PixelData>& cells) {
    bool changed = false;
    for (const auto& cell : cells) {
        const auto [x, y] = cell.MapPosition;
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        Engine::Color color = Engine::Color::Clear();
        if (cell.ColorId >= 0) {
            const bool inPattern = cell.Id >= 0 && static_cast<std::size_t>(cell.Id) < pattern.Pixels.size();
            const std::int32_t expected = inPattern ? pattern.Pixels[static_cast<std::size_t>(cell.Id)] : -1;
            color = ProgressCell(cell.ColorId, expected, pattern.Palette);
        }
        image.At(x, y) = color.ToColor32();
        // Set on any write, even one that leaves the pixel's colour as it was.
        changed = true;
    }
    return changed;
}

void OverlayColors::CopyInto(const std::vector<Engine::Color>& colors, Engine::Image& image) {
    const std::size_t n = std::min(colors.size(), image.pixels.size());
    for (std::size_t i = 0; i < n; ++i) image.pixels[i] = colors[i].ToColor32();
}

}  // namespace PixelArtCore
