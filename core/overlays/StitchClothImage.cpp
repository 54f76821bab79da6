#include "core/overlays/StitchClothImage.h"

#include <algorithm>
#include <cmath>

#include "core/effects/StitchEffectImages.h"
#include "core/textures/ImageDrawing.h"

namespace PixelArtCore {
namespace {

using ImageDrawing::SmoothStep;
using ImageDrawing::ToByte;

constexpr float kPi = 3.14159265358979f;

}  // namespace

Engine::Image StitchClothImage::Build(int size) {
    size = std::max(size, 8);
    Engine::Image tile(size, size);
    const float base[3] = {0.965f, 0.945f, 0.905f};
    const float hole[3] = {0.80f, 0.765f, 0.715f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const float ex = std::min(u, 1 - u), ey = std::min(v, 1 - v);

            // Basket weave: threads run across in two opposite quarters and up in the other two.
            const bool across = (u < 0.5f) != (v < 0.5f);
            const float t = 0.5f + 0.5f * std::cos(2 * kPi * (across ? v : u) * 4);
            // The weave dies out at the edges so that neighbouring tiles meet without a seam.
            const float weave = 1 - 0.035f * t * SmoothStep(0.02f, 0.12f, std::min(ex, ey));
            // The block bulges a little between its holes.
            const float du = u - 0.5f, dv = v - 0.5f;
            const float pillow = 1 - 0.2f * (du * du + dv * dv);
            // Channels between blocks, deepest next to the holes.
            const float groove = SmoothStep(0.07f, 0.0f, std::min(ex, ey));
            const float shade = weave * pillow * (1 - 0.07f * groove);
            // Needle holes where four blocks meet.
            const float holeMix = SmoothStep(0.155f, 0.085f, std::hypot(ex, ey));

            float c[3];
            for (int i = 0; i < 3; ++i) c[i] = base[i] * shade * (1 - holeMix) + hole[i] * holeMix;
            tile.At(x, y) = {ToByte(c[0]), ToByte(c[1]), ToByte(c[2]), 255};
        }
    }
    return tile;
}

Engine::Image StitchClothImage::CrossRelief(int size) {
    const Engine::Image under = StitchEffectImages::Thread(size, false);
    const Engine::Image over = StitchEffectImages::Thread(size, true);
    Engine::Image cross(under.width, under.height);
    for (std::size_t i = 0; i < cross.pixels.size(); ++i) {
        const auto& a = under.pixels[i];
        const auto& b = over.pixels[i];
        const float top = b.a / 255.0f;
        const float coverage = top + a.a / 255.0f * (1 - top);
        // The lower thread sinks a little where the upper one crosses it.
        const float shade =
            coverage > 0 ? (b.r / 255.0f * top + a.r / 255.0f * 0.92f * a.a / 255.0f * (1 - top)) / coverage : 0.0f;
        cross.pixels[i] = {ToByte(shade), ToByte(shade), ToByte(shade), ToByte(coverage)};
    }
    return cross;
}

Engine::Color32 StitchClothImage::Average(const Engine::Image& tile) {
    if (tile.pixels.empty()) return {};
    double sum[4] = {0, 0, 0, 0};
    for (const auto& p : tile.pixels) {
        sum[0] += p.r;
        sum[1] += p.g;
        sum[2] += p.b;
        sum[3] += p.a;
    }
    const double n = static_cast<double>(tile.pixels.size());
    auto avg = [n](double s) { return static_cast<std::uint8_t>(std::lround(s / n)); };
    return {avg(sum[0]), avg(sum[1]), avg(sum[2]), avg(sum[3])};
}

}  // namespace PixelArtCore
