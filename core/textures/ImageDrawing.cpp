/*
 * Wraps images as named sprites and draws the corner-mark icons pixel by pixel. CornerIcon keeps
 * the picture white and writes only alpha, taken from each pixel's distance to the nearer of two
 * line segments. The finished image goes to MakeSprite, which applies the texture before creating
 * the sprite from it.
 */
#include "core/textures/ImageDrawing.h"

#include "platform/engine/render/Texture.h"

namespace PixelArtCore::ImageDrawing {

std::shared_ptr<Engine::Sprite> MakeSprite(Engine::Image image, const char* name) {
    auto texture = Engine::Texture2D::FromImage(std::move(image));
    texture->SetName(name);
    texture->SetFilterMode(Engine::FilterMode::Bilinear);
    texture->Apply();
    auto sprite = Engine::Sprite::Create(texture);
    sprite->SetName(name);
    return sprite;
}

std::shared_ptr<Engine::Sprite> CornerIcon(bool outward, int size) {
    Engine::Image image(size, size, {255, 255, 255, 0});
    auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
        const float vx = bx - ax, vy = by - ay;
        // Clamping t keeps the nearest point on the segment, which rounds the stroke's ends; a and
        // b must differ, or this divides by zero.
        const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
        const float dx = px - (ax + t * vx), dy = py - (ay + t * vy);
        return std::sqrt(dx * dx + dy * dy);
    };
    // The marks' geometry as drawn on a 64-pixel square, scaled to `size`.
    const float unit = static_cast<float>(size) / 64.0f;
    const float a = 10 * unit, b = 26 * unit, half = 3.2f * unit, inset = 2 * unit;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Fold every quadrant onto the lower left one.
            float px = x + 0.5f, py = y + 0.5f;
            if (px > size / 2.0f) px = size - px;
            if (py > size / 2.0f) py = size - py;
            const float d = outward ? std::min(segment(px, py, a, a, b, a), segment(px, py, a, a, a, b))
                                    : std::min(segment(px, py, b, b, a + inset, b), segment(px, py, b, b, b, a + inset));
            // Alpha falls over one pixel around the stroke's edge: at size 64 half is 3.2, so d up
            // to 2.7 is opaque, 3.2 about half, 3.7 and more clear.
            image.At(x, y).a = ToByte(half + 0.5f - d);
        }
    }
    return MakeSprite(std::move(image), outward ? "ZoomOutward" : "ZoomInward");
}

}  // namespace PixelArtCore::ImageDrawing
