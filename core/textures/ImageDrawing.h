#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/engine/image/Image.h"
#include "platform/engine/render/Sprite.h"

// Small pieces shared by the pictures the field draws for itself (palette marks,
// stitch effects, the cloth).
namespace PixelArtCore::ImageDrawing {

// A 0..1 channel as a byte, clamped.
inline std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Hermite 0..1 between the edges; edge0 may be above edge1 for a falling edge.
inline float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The whole picture as a bilinear sprite; its texture and the sprite are both called `name`.
std::shared_ptr<Engine::Sprite> MakeSprite(Engine::Image image, const char* name);

// Four corner marks on a transparent square of `size` pixels, pointing out of the
// square (expand) or into it (compress), anti-aliased; the zoom buttons' icons.
std::shared_ptr<Engine::Sprite> CornerIcon(bool outward, int size);

}  // namespace PixelArtCore::ImageDrawing
