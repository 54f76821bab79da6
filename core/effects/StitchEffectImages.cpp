/*
 * Draws the stitch effect's two pictures pixel by pixel and supplies the shader and materials that
 * tint them. Thread and Square work in coordinates from 0 to 1, so the shapes scale with the image
 * size, and both turn a distance into soft-edged alpha. The shader and the sprites are built on
 * first use and the same objects go to later callers, while the two material makers return a new
 * material each time over that one shader.
 */
#include "core/effects/StitchEffectImages.h"

#include <algorithm>
#include <cmath>

#include "core/textures/ImageDrawing.h"

namespace PixelArtCore {

using ImageDrawing::MakeSprite;
using ImageDrawing::SmoothStep;
using ImageDrawing::ToByte;

Engine::Image StitchEffectImages::Thread(int size, bool mirrored) {
    size = std::max(size, 8);
    Engine::Image image(size, size);
    // The thread runs from (a, a) to (1 - a, 1 - a) with rounded ends.
    const float a = 0.13f, halfWidth = 0.105f;
    // Length of the centre line measured along the diagonal: 1.414 * (1 - 0.26) is about 1.047.
    const float length = std::sqrt(2.0f) * (1 - 2 * a);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            if (mirrored) u = 1 - u;
            // Position along the thread (t) and across it (s).
            const float px = u - a, py = v - a;
            const float along = (px + py) / std::sqrt(2.0f);
            const float across = (py - px) / std::sqrt(2.0f);
            // Clamping to the segment makes dist the distance to its nearest point, which rounds
            // the ends: past an end dAlong is no longer zero and joins across in the root.
            const float t = std::clamp(along, 0.0f, length);
            const float dAlong = along - t;
            const float dist = std::sqrt(dAlong * dAlong + across * across);
            const float pixel = 1.0f / static_cast<float>(size);
            const float coverage = SmoothStep(halfWidth + pixel, halfWidth - pixel, dist);
            // Twisted strands: bright ridges slanting across the thread, a rounded body.
            const float twist = 0.5f + 0.5f * std::cos((along * 7.0f + across * 2.2f) * 6.2831853f);
            // Beyond halfWidth the difference goes negative; max keeps the root from giving NaN
            // there.
            const float body = std::sqrt(std::max(0.0f, 1 - (across / halfWidth) * (across / halfWidth)));
            const float shade = std::clamp(0.62f + 0.30f * body + 0.12f * twist - 0.08f * (1 - body), 0.0f, 1.0f);
            image.At(x, y) = {ToByte(shade), ToByte(shade), ToByte(shade), ToByte(coverage)};
        }
    }
    return image;
}

Engine::Image StitchEffectImages::Square(int size) {
    size = std::max(size, 4);
    Engine::Image image(size, size);
    const float radius = 0.12f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Zero until the pixel comes within radius of a side, so only the corners have both
            // parts and get the curve. At u = 0.95, v = 0.5, dx is 0.07, dy is 0 and d is -0.05,
            // which is inside.
            const float dx = std::max(std::fabs(u - 0.5f) - (0.5f - radius), 0.0f);
            const float dy = std::max(std::fabs(v - 0.5f) - (0.5f - radius), 0.0f);
            const float d = std::sqrt(dx * dx + dy * dy) - radius;
            const float pixel = 1.0f / static_cast<float>(size);
            image.At(x, y) = {255, 255, 255, ToByte(SmoothStep(pixel, -pixel, d))};
        }
    }
    return image;
}

std::shared_ptr<Engine::Shader> StitchEffectImages::Shader() {
    static const auto shader = Engine::Shader::CreateFromFragment(kShaderName, R"GLSL(
uniform sampler2D _MainTex;
uniform vec4 _Color;         // tint of the thread or the cell
uniform float _Transparency; // opacity

void main() {
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    fragColor = vec4(c.rgb, c.a * _Transparency);
}
)GLSL");
    return shader;
}

std::shared_ptr<Engine::Sprite> StitchEffectImages::ThreadSprite(bool mirrored) {
    // Both sprites are made on the first call, whichever one is asked for.
    static const auto right = MakeSprite(Thread(kThreadSize, false), "Field/StitchThread");
    static const auto left = MakeSprite(Thread(kThreadSize, true), "Field/StitchThreadMirrored");
    return mirrored ? left : right;
}

std::shared_ptr<Engine::Sprite> StitchEffectImages::SquareSprite() {
    static const auto sprite = MakeSprite(Square(), "Field/StitchCell");
    return sprite;
}

std::shared_ptr<Engine::Material> StitchEffectImages::NewBackgroundMaterial() {
    auto material = std::make_shared<Engine::Material>(Shader());
    material->SetColor("_Color", Engine::Color::White());
    // The shader multiplies alpha by this, so 0 hides the background whatever alpha _Color
    // carries.
    material->SetFloat("_Transparency", 0.0f);
    return material;
}

std::shared_ptr<Engine::Material> StitchEffectImages::NewStitchMaterial() {
    auto material = std::make_shared<Engine::Material>(Shader());
    material->SetColor("_Color", Engine::Color::White());
    material->SetFloat("_Transparency", 1.0f);
    return material;
}

}  // namespace PixelArtCore
