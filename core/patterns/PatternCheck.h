#pragma once

#include <cstdint>
#include <string>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"

namespace PixelArtCore {

// Whether the records of one pattern folder agree before the pattern opens.
// The game never writes records that disagree; a folder that holds them was
// damaged (an interrupted copy, a disk error, a hand edit). Pure functions of
// the records, safe on any thread; PatternFolder::FitProgress acts on a misfit.
class PatternCheck {
public:
    // Empty when Meta and Data describe one playable pattern: the same
    // positive size, one colour id per cell, each -1 or within the palette,
    // which is not empty unless no cell has a colour (channels are 0 to 255
    // by then: the reader refuses others).
    // Otherwise one sentence starting "damaged pattern <id>: ".
    static std::string Check(const PatternMeta* meta, const PatternData* data);

    // Empty when the progress fits the pattern: same size, one entry per cell.
    // Otherwise the reason. A stitched id outside the palette is a mistake
    // the player can clear, not a misfit.
    static std::string ProgressMisfit(const PatternData& data, const ProgressData& progress);
};

}  // namespace PixelArtCore
