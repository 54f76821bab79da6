/*
 * Turns a picture into palette colours in three passes: scale by nearest neighbour, pack to
 * integers, then quantize and paint. The quantizer works in place, so _pixels holds packed colours
 * before that call and palette indices after it.
 */
#include "import/quantization/QuantizeHelper.h"

namespace ImageQuantization {

Engine::Image QuantizeHelper::ResizeTexture(const Engine::Image& source, std::int32_t newWidth,
                                            std::int32_t newHeight) {
    if (newWidth <= 0 || newHeight <= 0 || source.Empty()) return {};
    Engine::Image result(newWidth, newHeight);

    // floor((x + 0.5) * sourceWidth / newWidth) in exact integers.
    std::vector<std::int32_t> columns(static_cast<std::size_t>(newWidth));
    for (std::int32_t x = 0; x < newWidth; ++x) {
        // Scaling 4 source columns to 2 gives 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3. The numerator's
        // factor stays below 2 * newWidth, so the result stays below source.width; 64-bit products
        // keep large sizes from overflowing.
        columns[static_cast<std::size_t>(x)] =
            static_cast<std::int32_t>((2 * std::int64_t{x} + 1) * source.width / (2 * std::int64_t{newWidth}));
    }
    for (std::int32_t y = 0; y < newHeight; ++y) {
        const auto row =
            static_cast<std::int32_t>((2 * std::int64_t{y} + 1) * source.height / (2 * std::int64_t{newHeight}));
        for (std::int32_t x = 0; x < newWidth; ++x) {
            result.At(x, y) = source.At(columns[static_cast<std::size_t>(x)], row);
        }
    }
    return result;
}

std::vector<std::int32_t> QuantizeHelper::PackPixels(const Engine::Image& image) {
    std::vector<std::int32_t> packed;
    packed.reserve(image.pixels.size());
    // Each channel is below 256, so the three products occupy separate bytes and cannot carry into
    // each other.
    for (const Engine::Color32& c : image.pixels) packed.push_back(c.r * 65536 + c.g * 256 + c.b);
    return packed;
}

void QuantizeHelper::Quantize(const Engine::Image& img, std::int32_t maxNbrColors, std::int32_t width,
                              std::int32_t height) {
    const Engine::Image scaled = ResizeTexture(img, width, height);
    _width = scaled.width;
    _height = scaled.height;
    _pixels = PackPixels(scaled);
    _colortable = _quantize.QuantizeImage(_pixels, maxNbrColors);

    _resultTexture = Engine::Image(_width, _height);
    for (std::size_t i = 0; i < _pixels.size(); ++i) {
        // _pixels now holds indices, so this lookup is valid only after QuantizeImage has run.
        const std::uint32_t color = _colortable[static_cast<std::size_t>(_pixels[i])];
        _resultTexture.pixels[i] = {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
                                    static_cast<std::uint8_t>(color), 255};
    }
}

}  // namespace ImageQuantization
