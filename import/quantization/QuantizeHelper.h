#pragma once

#include <cstdint>
#include <vector>

#include "import/quantization/Quantize.h"
#include "platform/engine/image/Image.h"

namespace ImageQuantization {

// Turns a picture into a pattern-sized image whose every pixel is a palette
// colour: nearest-neighbour scaling, the octree quantizer, then painting.
class QuantizeHelper {
public:
    // Scales img to width x height, quantizes it to at most maxNbrColors
    // colours and paints the result image. A size below 1 or an empty
    // picture leaves an empty result.
    void Quantize(const Engine::Image& img, std::int32_t maxNbrColors, std::int32_t width, std::int32_t height);

    // Nearest-neighbour scaling: output (x, y) takes the source pixel under
    // its centre, so the result holds only source colours and a scale to the
    // source's own size is an exact copy. Empty for a size below 1.
    static Engine::Image ResizeTexture(const Engine::Image& source, std::int32_t newWidth, std::int32_t newHeight);

    // The result image's pixels, row 0 (the bottom row) first.
    std::vector<Engine::Color32> GetColors32() const { return _resultTexture.pixels; }
    std::int32_t GetWidth() const { return _resultTexture.width; }
    std::int32_t GetHeight() const { return _resultTexture.height; }

    const Engine::Image& ResultTexture() const { return _resultTexture; }
    // The palette of the last run (0xFFRRGGBB) and each cell's index into it.
    const std::vector<std::uint32_t>& ColorTable() const { return _colortable; }
    const std::vector<std::int32_t>& Indices() const { return _pixels; }

    // Packs a picture's pixels as 0x00RRGGBB in cell-index order (alpha dropped).
    static std::vector<std::int32_t> PackPixels(const Engine::Image& image);

private:
    ImageQuantization::Quantize _quantize;
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    std::vector<std::int32_t> _pixels;  // row after row of _width values
    std::vector<std::uint32_t> _colortable;
    Engine::Image _resultTexture;
};

}  // namespace ImageQuantization
