#pragma once

#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/scene/Math.h"

namespace PixelArtCore {

// Cell colours of the progress thumbnails, one per cell index (Width x Height
// of the pattern), as floating-point RGBA in 0..1.
class ThumbnailColors {
public:
    // Unstitched cells are transparent; a stitched cell shows the palette
    // colour of what was stitched there, right or wrong, with its own alpha.
    static void CalcProgress(std::vector<Engine::Color>& colors, const PatternData& patternData,
                             const ProgressData& progress);

    // Empty cells are transparent; every other cell a light grey
    // 0.5 + 0.105 r + 0.36 g + 0.035 b of its palette colour, opaque.
    static void CalcGreyPixels(std::vector<Engine::Color>& colors, const PatternData& patternData);

    // The grey of one palette colour, in single precision and in this exact order:
    // ((0.105 r + 0.5) + 0.36 g) + 0.035 b.
    static float Grey(Engine::Color32 color);
};

}  // namespace PixelArtCore
