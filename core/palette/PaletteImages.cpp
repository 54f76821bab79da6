/*
 * Draws the palette pictures as white pixels whose alpha carries the shape, then wraps them as
 * sprites. Disc, Ring and Check each describe an outline as a signed distance, and Shape samples
 * it once per pixel to get soft edges. The sprite getters build their picture on the first call
 * and hand out the same shared sprite afterwards, so callers must not alter it for one button
 * alone.
 */
#include "core/palette/PaletteImages.h"

#include <algorithm>
#include <cmath>

#include "core/overlays/NumbersImage.h"
#include "core/textures/ImageDrawing.h"

namespace PixelArtCore {
namespace {

using ImageDrawing::MakeSprite;
using ImageDrawing::ToByte;

// Coverage of a shape given by its signed distance in pixels (negative inside).
template <class Distance>
Engine::Image Shape(int size, Distance distance) {
    size = std::max(size, 4);
    Engine::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at the pixel's centre, an edge that runs through the centre gives 0.5, half
            // coverage; half a pixel further in gives 1, half a pixel further out gives 0.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            image.At(x, y) = {255, 255, 255, ToByte(0.5f - distance(px, py))};
        }
    return image;
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Clamping t to the segment measures points beyond an end from that end, which rounds the
    // stroke's tips. The two ends must differ, or this divides by zero.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

Engine::Image PaletteImages::Disc(int size) {
    const float r = static_cast<float>(size) / 2;
    return Shape(size, [r](float x, float y) { return std::hypot(x - r, y - r) - (r - 1); });
}

Engine::Image PaletteImages::Ring(int size, float thickness) {
    const float r = static_cast<float>(size) / 2;
    // The outer edge stays one pixel inside the image, leaving room for the soft rim: size 112 and
    // thickness 7 give r = 56 and mid = 51.5, a band from 48 to 55.
    const float mid = r - 1 - thickness / 2;
    return Shape(size, [r, mid, thickness](float x, float y) {
        return std::fabs(std::hypot(x - r, y - r) - mid) - thickness / 2;
    });
}

Engine::Image PaletteImages::Check(int size) {
    const float s = static_cast<float>(size);
    const float half = s * 0.07f;
    return Shape(size, [s, half](float x, float y) {
        const float a = SegmentDistance(x, y, 0.22f * s, 0.52f * s, 0.42f * s, 0.30f * s);
        const float b = SegmentDistance(x, y, 0.42f * s, 0.30f * s, 0.78f * s, 0.72f * s);
        // The smaller distance joins both strokes into one shape; at size 64 half is 4.48, so each
        // stroke is about 9 pixels wide.
        return std::min(a, b) - half;
    });
}

std::shared_ptr<Engine::Sprite> PaletteImages::DiscSprite() {
    static const auto sprite = MakeSprite(Disc(96), "Palette/Disc");
    return sprite;
}

std::shared_ptr<Engine::Sprite> PaletteImages::RingSprite() {
    static const auto sprite = MakeSprite(Ring(112, 7.0f), "Palette/Ring");
    return sprite;
}

std::shared_ptr<Engine::Sprite> PaletteImages::CheckSprite() {
    static const auto sprite = MakeSprite(Check(64), "Palette/Check");
    return sprite;
}

const std::vector<std::shared_ptr<Engine::Sprite>>& PaletteImages::NumberSprites() {
    static const auto sprites = [] {
        auto texture = Engine::Texture2D::FromImage(NumbersImage::BuildCoverage(kNumberSlotSize));
        texture->SetName("Palette/Numbers");
        texture->SetFilterMode(Engine::FilterMode::Bilinear);
        texture->Apply();
        std::vector<std::shared_ptr<Engine::Sprite>> list;
        const int n = NumbersImage::kSlotsInRow;
        for (int id = 0; id < n * n; ++id) {
            const float x = static_cast<float>(id % n * kNumberSlotSize);
            // Ids run from the top row down while y counts from the bottom, hence the flip: with 6
            // slots in a row, id 7 is column 1 of the second row, at x = 64, y = 256.
            const float y = static_cast<float>((n - 1 - id / n) * kNumberSlotSize);
            const float side = static_cast<float>(kNumberSlotSize);
            auto sprite = Engine::Sprite::Create(texture, Engine::Rect(x, y, side, side));
            sprite->SetName("Palette/Number" + std::to_string(id + 1));
            list.push_back(std::move(sprite));
        }
        return list;
    }();
    return sprites;
}

}  // namespace PixelArtCore
