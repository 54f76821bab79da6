#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

// CPU pixels, RGBA 8 bits per channel. Rows run bottom to top, as textures
// do: pixel (x, y) is at index x + y * width, and y = 0 is the bottom row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;

    Image() = default;
    Image(int w, int h, Color32 fill = {}) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    Color32& At(int x, int y) { return pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width]; }
    const Color32& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width];
    }
};

// PNG and JPEG through the platform's codecs. Every failure returns empty and
// fills `error` with a sentence for the log or the user.
class ImageCodec {
public:
    // Pictures wider or taller than this, or larger in area, are refused from
    // their header, before any pixel memory is taken.
    static constexpr int kMaxDimension = 16384;
    static constexpr std::int64_t kMaxPixels = 64'000'000;

    // What the caller will do with the picture. A JPEG whose sides divide
    // exactly by 2, 4 or 8 is decoded at the smallest of those reductions
    // that still keeps at least minWidth x minHeight pixels (libjpeg's scaled
    // decoding: far less time and memory for a large photo). The zero hint
    // decodes at full size.
    struct DecodeHint {
        int minWidth = 0;
        int minHeight = 0;
    };

    struct Size {
        int width = 0;
        int height = 0;
    };
    // The size a PNG or JPEG header gives; nothing (reason in `error`) for anything else.
    static std::optional<Size> ReadSize(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

    // PNG and JPEG only. A picture that ends early, or whose header cannot be read, is refused.
    static std::optional<Image> Decode(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr) {
        return Decode(bytes, DecodeHint{}, error);
    }
    static std::optional<Image> Decode(const std::vector<std::uint8_t>& bytes, DecodeHint hint,
                                       std::string* error = nullptr);
    // Reads a regular file of at most kMaxFileBytes.
    static constexpr std::int64_t kMaxFileBytes = 512ll * 1024 * 1024;
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::string* error = nullptr);
    static std::optional<Image> Load(const std::string& path, std::string* error = nullptr) {
        return Load(path, DecodeHint{}, error);
    }
    static std::optional<Image> Load(const std::string& path, DecodeHint hint, std::string* error = nullptr);

    static std::optional<std::vector<std::uint8_t>> EncodePng(const Image& image, std::string* error = nullptr);
    // quality 1..100
    static std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Image& image, int quality = 90,
                                                               std::string* error = nullptr);
};

}  // namespace Engine
