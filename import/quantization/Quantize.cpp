/*
 * Runs the four stages of the octree quantizer in order on one reused Cube and returns its
 * palette.
 */
#include "import/quantization/Quantize.h"

#include <algorithm>

namespace ImageQuantization {

std::vector<std::uint32_t> Quantize::QuantizeImage(std::span<std::int32_t> pixels, std::int32_t maxColors) {
    _cube.Reset(pixels, std::max(maxColors, 1));
    _cube.Classification();
    _cube.Reduction();
    _cube.Assignment();
    return _cube.ColorMap;
}

}  // namespace ImageQuantization
