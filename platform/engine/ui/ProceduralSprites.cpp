/*
 * Draws white antialiased shapes on the CPU and hands them out as sprites cached by shape and
 * parameters. Each public method clamps its arguments, builds a key and, on a miss, gives Paint a
 * coverage function that is evaluated once per pixel. Paint asks the shared atlas for space, or
 * makes a separate texture when the shape is too big for a page. The atlas and the cache are
 * function-local statics that live until the process ends and are used without locks.
 */
#include "platform/engine/ui/ProceduralSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace Engine::UI {
namespace {

// Signed distance from a point to a rounded box centred at the origin.
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
    // qx and qy are measured from the inner box that the corner arcs are centred on. For half
    // sizes 10 and radius 4, the edge point (10, 0) gives qx = 4, qy = -6 and distance 4 + 0 - 4 =
    // 0; the centre gives 0 - 6 - 4 = -10. Negative means inside.
    float qx = std::fabs(px) - (halfW - radius);
    float qy = std::fabs(py) - (halfH - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Every shape lives in a shared atlas page, so graphics using different
// shapes still batch together. Pages are 1024 x 1024, packed in shelves with
// a pixel of clear gutter; a shape too big for a page gets its own texture.
struct Atlas {
    static constexpr int kPageSize = 1024;
    std::vector<std::shared_ptr<Texture2D>> pages;
    // The cursor for the next shape on the last page, and the height of the tallest shape on the
    // current shelf. It starts at 1 to leave the gutter along the page's edge.
    int x = 1, y = 1, shelf = 0;

    std::shared_ptr<Texture2D> Place(int w, int h, int& outX, int& outY) {
        // The gutter is needed on both sides, so 1022 is the largest side that fits a page. Here
        // outX and outY are left as the caller set them.
        if (w + 2 > kPageSize || h + 2 > kPageSize) return nullptr;
        if (pages.empty() || !Fits(w, h)) NewPage();
        outX = x;
        outY = y;
        x += w + 1;
        shelf = std::max(shelf, h);
        return pages.back();
    }
    // More than a test: when the row is full it moves the cursor to a new shelf, and Place relies
    // on that. If the new shelf does not fit either, NewPage resets the cursor. Earlier pages are
    // not searched again.
    bool Fits(int w, int h) {
        if (x + w + 1 > kPageSize) {
            y += shelf + 1;
            x = 1;
            shelf = 0;
        }
        return y + h + 1 <= kPageSize;
    }
    void NewPage() {
        auto page = Texture2D::Create(kPageSize, kPageSize, {255, 255, 255, 0});
        page->SetFilterMode(FilterMode::Bilinear);
        page->SetWrapMode(TextureWrapMode::Clamp);
        page->SetName("ProceduralSprites page " + std::to_string(pages.size()));
        pages.push_back(page);
        x = y = 1;
        shelf = 0;
    }
};

Atlas& TheAtlas() {
    static auto* atlas = new Atlas();
    return *atlas;
}

// Paints a size x size shape from a coverage function of the pixel centre's
// offset from the middle, and makes a sprite of it with the given border.
std::shared_ptr<Sprite> Paint(int size, const std::function<float(float, float)>& coverage, float border) {
    int ox = 0, oy = 0;
    auto texture = TheAtlas().Place(size, size, ox, oy);
    // Place left the offsets at 0, so the shape fills its own texture from the corner.
    if (!texture) {
        texture = Texture2D::Create(size, size, {255, 255, 255, 0});
        texture->SetFilterMode(FilterMode::Bilinear);
    }
    float c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, which keeps shapes symmetric: for size 4 the offsets run
            // -1.5, -0.5, 0.5, 1.5.
            float a = std::clamp(coverage(x + 0.5f - c, y + 0.5f - c), 0.0f, 1.0f);
            texture->SetPixel32(ox + x, oy + y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
        }
    texture->Apply();
    Rect rect(static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(size), static_cast<float>(size));
    return Sprite::Create(texture, rect, {0.5f, 0.5f}, 100.0f, Vector4{border, border, border, border});
}

using Key = std::tuple<int, int, int>;

std::map<Key, std::shared_ptr<Sprite>>& Cache() {
    static auto* cache = new std::map<Key, std::shared_ptr<Sprite>>();
    return *cache;
}

// Runs make only on a miss. The key's first number tells the shapes apart, so an outline {1, 8, 2}
// and a ring {3, 8, 2} do not share a sprite; a new shape needs a number of its own.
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
    // Clamping comes before the key is built, so all radii above 256 share one cached sprite.
    radius = std::clamp(radius, 1, 256);
    return Cached({0, radius, 0}, [radius] {
        // Radius 8 gives size 20 and border 9, which leaves a 2-pixel middle for slicing to
        // stretch while the corners keep their shape.
        int size = radius * 2 + 4;
        float half = size * 0.5f;
        return Paint(
            size, [=](float x, float y) { return 0.5f - RoundedBoxDistance(x, y, half, half, radius); },
            static_cast<float>(radius + 1));
    });
}

std::shared_ptr<Sprite> ProceduralSprites::RoundedOutline(int radius, int thickness) {
    radius = std::clamp(radius, 1, 256);
    thickness = std::clamp(thickness, 1, radius);
    return Cached({1, radius, thickness}, [radius, thickness] {
        int size = radius * 2 + 4;
        float half = size * 0.5f;
        return Paint(
            size,
            [=](float x, float y) {
                float d = RoundedBoxDistance(x, y, half, half, radius);
                // The smaller of the outer and inner edge coverage. With thickness 2, distances
                // -0.5 and -1.5 give 1 and -2.5 gives 0, so the line lies wholly inside the
                // shape's edge.
                return std::min(0.5f - d, 0.5f + d + thickness);
            },
            static_cast<float>(radius + 1));
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Circle(int diameter) {
    diameter = std::clamp(diameter, 2, 1024);
    return Cached({2, diameter, 0}, [diameter] {
        float r = diameter * 0.5f;
        return Paint(
            diameter, [=](float x, float y) { return r - std::sqrt(x * x + y * y); }, 0);
    });
}

std::shared_ptr<Sprite> ProceduralSprites::Ring(int diameter, int thickness) {
    diameter = std::clamp(diameter, 4, 1024);
    thickness = std::clamp(thickness, 1, diameter / 2);
    return Cached({3, diameter, thickness}, [diameter, thickness] {
        float r = diameter * 0.5f;
        return Paint(
            diameter,
            [=](float x, float y) {
                float d = std::sqrt(x * x + y * y);
                // The distance to the nearer of the two rims, plus a half. For diameter 16 and
                // thickness 2, a pixel 7 from the centre is full, and those at 6 and 8 get one
                // half.
                return std::min(r - d, d - (r - thickness)) + 0.5f;
            },
            0);
    });
}

std::shared_ptr<Sprite> ProceduralSprites::SoftShadow(int radius, int blur) {
    radius = std::clamp(radius, 1, 256);
    blur = std::clamp(blur, 1, 256);
    return Cached({4, radius, blur}, [radius, blur] {
        int size = (radius + blur) * 2 + 4;
        // Leaves out the blur margin, so the solid shape ends `blur` pixels before the texture
        // does.
        float half = size * 0.5f - blur;
        // At a distance of `blur` the falloff is exp(-3.125), about 0.04, so the shadow has nearly
        // faded out where the texture ends.
        float sigma = blur / 2.5f;
        return Paint(
            size,
            [=](float x, float y) {
                float d = RoundedBoxDistance(x, y, half, half, radius);
                return d <= 0 ? 1.0f : std::exp(-(d * d) / (2 * sigma * sigma));
            },
            static_cast<float>(radius + blur + 1));
    });
}

}  // namespace Engine::UI
