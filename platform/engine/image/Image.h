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
    // Pictures wider or taller than this are refused before decoding.
    static constexpr int kMaxDimension = 16384;

    static std::optional<Image> Decode(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    static std::optional<Image> Load(const std::string& path, std::string* error = nullptr);

    static std::optional<std::vector<std::uint8_t>> EncodePng(const Image& image, std::string* error = nullptr);
    // quality 1..100
    static std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Image& image, int quality = 90,
                                                               std::string* error = nullptr);
};

}  // namespace Engine
