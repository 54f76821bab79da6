#include "platform/engine/ui/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace Engine::UI {
namespace {

// Signed distance from a point to a rounded box centred at the origin.
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
    float qx = std::fabs(px) - (halfW - radius);
    float qy = std::fabs(py) - (halfH - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// One texture from a coverage function of the pixel centre's offset from the middle.
std::shared_ptr<Texture2D> Paint(int size, const std::function<float(float, float)>& coverage) {
    auto texture = Texture2D::Create(size, size, {255, 255, 255, 0});
    float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float a = std::clamp(coverage(x + 0.5f - c, y + 0.5f - c), 0.0f, 1.0f);
            texture->SetPixel32(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
        }
    texture->SetFilterMode(FilterMode::Bilinear);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->Apply();
    return texture;
}

using Key = std::tuple<int, int, int>;

std::map<Key, std::shared_ptr<Sprite>>& Cache() {
    static auto* cache = new std::map<Key, std::shared_ptr<Sprite>>();
    return *cache;
}

template <class Make>
std::shared_ptr<Sprite> Cached(Key key, Make make) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto sprite = make();
    cache.emplace(key, sprite);
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> ProceduralSprites::RoundedRect(int radius) {
    radius = std::clamp(radius, 1, 256);
    return Cached({0, radius, 0}, [radius] {
        int size = radius * 2 + 4;
        float half = size * 0.5f;
        auto texture =
            Paint(size, [=](float x, float y) { return 0.5f - RoundedBoxDistance(x, y, half, half, radius); });
        float b = static_cast<float>(radius + 1);
        return Sprite::Create(texture, Vector4{b, b, b, b});
    });
}

std::shared_ptr<Sprite> ProceduralSprites::RoundedOutline(int radius, int thickness) {
    radius = std::clamp(radius, 1, 256);
    thickness = std::clamp(thickness, 1, radius);
    return Cached({1, radius, thickness}, [radius, thickness] {
        int size = radius * 2 + 4;
        float half = size * 0.5f;
        auto texture = Paint(size, [=](float x, float y) {
            float d = RoundedBoxDistance(x, y, half, half, radius);
            float outer = 0.5f - d, inner = 0.5f + d + thickness;
            return std::min(outer, inner);
        });
        float b = static_cast<float>(radius + 1);
        return Sprite::Create(texture, Vector4{b, b, b, b});
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Circle(int diameter) {
    diameter = std::clamp(diameter, 2, 1024);
    return Cached({2, diameter, 0}, [diameter] {
        float r = diameter * 0.5f;
        auto texture = Paint(diameter, [=](float x, float y) { return r + 0.5f - std::sqrt(x * x + y * y) - 0.5f; });
        return Sprite::Create(texture);
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Ring(int diameter, int thickness) {
    diameter = std::clamp(diameter, 4, 1024);
    thickness = std::clamp(thickness, 1, diameter / 2);
    return Cached({3, diameter, thickness}, [diameter, thickness] {
        float r = diameter * 0.5f;
        auto texture = Paint(diameter, [=](float x, float y) {
            float d = std::sqrt(x * x + y * y);
            return std::min(r - d, d - (r - thickness)) + 0.5f;
        });
        return Sprite::Create(texture);
    });
}

std::shared_ptr<Sprite> ProceduralSprites::SoftShadow(int radius, int blur) {
    radius = std::clamp(radius, 1, 256);
    blur = std::clamp(blur, 1, 256);
    return Cached({4, radius, blur}, [radius, blur] {
        int size = (radius + blur) * 2 + 4;
        float half = size * 0.5f - blur;
        float sigma = blur / 2.5f;
        auto texture = Paint(size, [=](float x, float y) {
            float d = RoundedBoxDistance(x, y, half, half, radius);
            if (d <= 0) return 1.0f;
            return std::exp(-(d * d) / (2 * sigma * sigma));
        });
        float b = static_cast<float>(radius + blur + 1);
        return Sprite::Create(texture, Vector4{b, b, b, b});
    });
}

}  // namespace Engine::UI
