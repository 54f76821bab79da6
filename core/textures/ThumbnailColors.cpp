/*
 * Turns a pattern's records into thumbnail colours, one per cell in index order. Both fills first
 * size the caller's buffer to the cell count with clear colour, then overwrite the cells whose id
 * lies in the palette. They keep no state and only read the records, so calls with separate
 * buffers do not affect one another.
 */
#include "core/textures/ThumbnailColors.h"

namespace PixelArtCore {
namespace {

std::size_t CellCount(const PatternData& patternData) {
    return static_cast<std::size_t>(patternData.CellCount());
}

// A colour id outside the palette (a damaged record) shows as empty.
bool InPalette(const PatternData& patternData, std::int32_t id) {
    return id >= 0 && static_cast<std::size_t>(id) < patternData.Palette.size();
}

}  // namespace

float ThumbnailColors::Grey(Engine::Color32 color) {
    const float r = color.r / 255.0f;
    const float g = color.g / 255.0f;
    const float b = color.b / 255.0f;
    // Black gives 0.5, pure green 0.5 + 0.36 = 0.86 and white about 1.0, so the result needs no
    // clamping.
    float grey = 0.105f * r + 0.5f;
    grey = grey + 0.36f * g;
    grey = grey + 0.035f * b;
    return grey;
}

void ThumbnailColors::CalcProgress(std::vector<Engine::Color>& colors, const PatternData& patternData,
                                   const ProgressData& progress) {
    const std::size_t count = CellCount(patternData);
    colors.assign(count, Engine::Color::Clear());
    // A shorter progress record leaves the remaining cells clear, and entries past the cell count
    // are ignored.
    const std::size_t stitched = std::min(count, progress.Pixels.size());
    for (std::size_t i = 0; i < stitched; ++i) {
        std::int32_t id = progress.Pixels[i];
        if (InPalette(patternData, id)) colors[i] = Engine::Color(patternData.Palette[static_cast<std::size_t>(id)]);
    }
}

void ThumbnailColors::CalcGreyPixels(std::vector<Engine::Color>& colors, const PatternData& patternData) {
    const std::size_t count = CellCount(patternData);
    colors.assign(count, Engine::Color::Clear());
    const std::size_t cells = std::min(count, patternData.Pixels.size());
    for (std::size_t i = 0; i < cells; ++i) {
        std::int32_t id = patternData.Pixels[i];
        if (!InPalette(patternData, id)) continue;
        float grey = Grey(patternData.Palette[static_cast<std::size_t>(id)]);
        colors[i] = Engine::Color(grey, grey, grey, 1.0f);
    }
}

}  // namespace PixelArtCore
