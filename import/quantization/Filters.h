#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/image/Image.h"

namespace ImageQuantization {

// Brightness and contrast for the pattern preview.
class Filters {
public:
    // A new pixel array of the same length, every alpha 255; the input is not
    // changed. Computed in single precision; contrast must stay well inside
    // -259 .. 259 for the factor to make sense.
    static std::vector<Engine::Color32> ChangeContrast(const std::vector<Engine::Color32>& colors, float brightness,
                                                       float contrast);

    // Clamped to 0 .. 255, then the fraction dropped; NaN gives 0.
    static std::int32_t Truncate(float color);
};

}  // namespace ImageQuantization
