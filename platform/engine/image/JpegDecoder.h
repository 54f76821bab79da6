#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/engine/image/Image.h"

namespace Engine::Detail {

// JPEG through libjpeg-turbo itself: its own reading of every colour space
// (CMYK and YCCK included), its scaled decoding, and its warnings, which
// tell a picture that ends early from a whole one. Thread-safe.
class JpegDecoder {
public:
    static bool IsJpeg(std::span<const std::uint8_t> bytes) {
        return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
    }
    // Width and height from the header; false with `error` set for a header that cannot be read.
    static bool ReadSize(std::span<const std::uint8_t> bytes, int& width, int& height, std::string* error);
    // Decodes at 1/denominator of the full size (1, 2, 4 or 8), after checking the header
    // against `maxPixels`. Rows come out bottom first, as Image keeps them.
    static std::optional<Image> Decode(std::span<const std::uint8_t> bytes, int denominator, std::int64_t maxPixels,
                                       std::string* error);
};

}  // namespace Engine::Detail
