#pragma once

#include <cstdint>

namespace PixelArtCore::Controllers {

// The booster the controller has armed.
enum class BoosterType : std::int32_t {
    None = 0,
    Cleaners = 1,  // only while clean-all runs
    Bombs = 2,     // waits for the next press or tap on the field
    Cheat = 3,     // the finish booster: every tap or drag repeats the finish
};

}  // namespace PixelArtCore::Controllers
