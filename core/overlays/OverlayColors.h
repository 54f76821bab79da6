#pragma once

#include <cstdint>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PixelData.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Math.h"

namespace PixelArtCore {

// The cell colours of the two field overlays, one image pixel per cell.
class OverlayColors {
public:
    static constexpr std::int32_t kNumbersInRow = 6;
    // The single-precision value nearest to 1/6: one glyph slot of the numbers image.
    static constexpr float kSlot = 1.0f / 6.0f;
    static constexpr float kWrongStitchAlpha = 0.5f;

    // The "_Pattern" pixel of colour id v: the lower-left corner of its glyph slot
    // (column v mod 6, row v div 6 from the top). Empty (negative) is transparent.
    // Ids past the last slot keep the corner formula but set blue, which the shader
    // reads as "no number", so such a cell never shows another colour's number.
    static Engine::Color NumberCell(std::int32_t colorId);
    // The slot of the selected colour as "_highLightX"/"_highLightY"; -1 matches no cell.
    static Engine::Vector2 HighLight(std::int32_t colorId);

    // The "_Progress" pixel of a cell stitched with `stitched` whose pattern colour is `expected`.
    // A stitched id the palette does not hold (a damaged record) is drawn as empty.
    static Engine::Color ProgressCell(std::int32_t stitched, std::int32_t expected,
                                      const std::vector<Engine::Color32>& palette);

    // Whole-overlay builds in cell-index order (Width x Height entries).
    static void BuildNumbers(const PatternData& pattern, std::vector<Engine::Color>& out);
    static void BuildProgress(const PatternData& pattern, const ProgressData& progress,
                              std::vector<Engine::Color>& out);

    // Writes single cells after a paint operation. Entries outside the image are skipped.
    // Returns whether any pixel changed (the caller uploads once if so).
    static bool DrawCells(Engine::Image& image, const PatternData& pattern, const std::vector<PixelData>& cells);

    static void CopyInto(const std::vector<Engine::Color>& colors, Engine::Image& image);
};

}  // namespace PixelArtCore
