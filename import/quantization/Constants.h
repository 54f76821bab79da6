#pragma once

#include <cstdint>

namespace ImageQuantization {

struct Constants {
    // Largest channel value; the root cube is centred on (kRGB + 1) / 2.
    static constexpr std::int32_t kRGB = 255;
    // Node limit of one tree: above it the deepest level is folded into its parents.
    static constexpr std::int32_t kMaxNodes = 266817;
    static constexpr std::int32_t kMaxTreeDepth = 8;
};

}  // namespace ImageQuantization
