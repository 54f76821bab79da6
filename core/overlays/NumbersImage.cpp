#include "core/overlays/NumbersImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace PixelArtCore {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// Centre lines of the digits in a box 0.6 wide and 1 high (y up). Strokes are
// rounded, so the glyphs come out soft and friendly like the game's typeface.
struct Stroke {
    enum Kind { Line, Arc } kind;
    float ax, ay, bx, by;  // line ends, or arc centre (ax, ay) with radius bx
    float from, to;        // arc angles in radians, swept from `from` to `to`
};

Stroke L(float ax, float ay, float bx, float by) {
    return {Stroke::Line, ax, ay, bx, by, 0, 0};
}
Stroke A(float cx, float cy, float r, float fromDeg, float toDeg) {
    return {Stroke::Arc, cx, cy, r, 0, fromDeg * kDeg, toDeg * kDeg};
}

const std::vector<Stroke>& DigitStrokes(int digit) {
    static const std::array<std::vector<Stroke>, 10> kDigits = {{
        {A(0.3f, 0.70f, 0.24f, 0, 180), A(0.3f, 0.30f, 0.24f, 180, 360), L(0.06f, 0.30f, 0.06f, 0.70f),
         L(0.54f, 0.30f, 0.54f, 0.70f)},
        {L(0.36f, 0.06f, 0.36f, 0.94f), L(0.36f, 0.94f, 0.13f, 0.74f)},
        {A(0.3f, 0.70f, 0.24f, 165, -28), L(0.512f, 0.587f, 0.07f, 0.06f), L(0.07f, 0.06f, 0.55f, 0.06f)},
        {A(0.29f, 0.73f, 0.21f, 155, -90), A(0.29f, 0.29f, 0.23f, 90, -155)},
        {L(0.42f, 0.06f, 0.42f, 0.94f), L(0.42f, 0.94f, 0.05f, 0.33f), L(0.05f, 0.33f, 0.56f, 0.33f)},
        {L(0.52f, 0.94f, 0.13f, 0.94f), L(0.13f, 0.94f, 0.09f, 0.55f), A(0.30f, 0.32f, 0.245f, 128, -148)},
        {A(0.3f, 0.28f, 0.24f, 0, 360), A(0.68f, 0.28f, 0.62f, 180, 105)},
        {L(0.05f, 0.94f, 0.55f, 0.94f), L(0.55f, 0.94f, 0.20f, 0.06f)},
        {A(0.3f, 0.735f, 0.195f, 0, 360), A(0.3f, 0.29f, 0.23f, 0, 360)},
        {A(0.3f, 0.72f, 0.24f, 0, 360), A(-0.08f, 0.72f, 0.62f, 0, -75)},
    }};
    return kDigits[static_cast<std::size_t>(digit)];
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

float ArcDistance(float px, float py, const Stroke& s) {
    const float lo = std::min(s.from, s.to), hi = std::max(s.from, s.to);
    float angle = std::atan2(py - s.ay, px - s.ax);
    // Bring the angle into the swept range when some turn of it lies there.
    while (angle < lo) angle += 2 * kPi;
    while (angle > lo + 2 * kPi) angle -= 2 * kPi;
    if (angle <= hi) return std::fabs(std::hypot(px - s.ax, py - s.ay) - s.bx);
    const float e1 = std::hypot(px - (s.ax + s.bx * std::cos(lo)), py - (s.ay + s.bx * std::sin(lo)));
    const float e2 = std::hypot(px - (s.ax + s.bx * std::cos(hi)), py - (s.ay + s.bx * std::sin(hi)));
    return std::min(e1, e2);
}

// Distance from a point of the digit box to the digit's centre lines.
float DigitCentreDistance(int digit, float x, float y) {
    float best = std::numeric_limits<float>::max();
    for (const auto& s : DigitStrokes(digit)) {
        const float d = s.kind == Stroke::Line ? SegmentDistance(x, y, s.ax, s.ay, s.bx, s.by) : ArcDistance(x, y, s);
        best = std::min(best, d);
    }
    return best;
}

}  // namespace

float NumbersImage::Distance(int number, float x, float y) {
    if (number < 1) return -1.0f;
    // One digit fills a box 0.56 slot high; two digits share a smaller, slightly narrowed box.
    const bool twoDigits = number >= 10;
    const float height = twoDigits ? 0.46f : 0.56f;
    const float squeeze = twoDigits ? 0.86f : 1.0f;
    const float digitWidth = 0.6f * height * squeeze;
    const float gap = 0.15f * height;
    const float halfStroke = twoDigits ? 0.050f : 0.060f;
    const float totalWidth = twoDigits ? 2 * digitWidth + gap : digitWidth;
    const float left = 0.5f - totalWidth / 2;
    const float bottom = 0.5f - height / 2;

    float best = std::numeric_limits<float>::max();
    const int digits[2] = {twoDigits ? number / 10 % 10 : number % 10, number % 10};
    for (int i = 0; i < (twoDigits ? 2 : 1); ++i) {
        const float ox = left + static_cast<float>(i) * (digitWidth + gap);
        const float lx = (x - ox) / (height * squeeze), ly = (y - bottom) / height;
        best = std::min(best, DigitCentreDistance(digits[i], lx, ly) * height);
    }
    return halfStroke - best;
}

namespace {

// Fills every slot of the sheet; `alpha` turns a signed distance (slot units) into coverage.
template <class Alpha>
Engine::Image Sheet(int slotSize, Alpha alpha) {
    slotSize = std::max(slotSize, 8);
    const int side = slotSize * NumbersImage::kSlotsInRow;
    Engine::Image image(side, side, Engine::Color32{255, 255, 255, 0});
    for (int slot = 0; slot < NumbersImage::kSlotsInRow * NumbersImage::kSlotsInRow; ++slot) {
        const int column = slot % NumbersImage::kSlotsInRow;
        const int rowFromTop = slot / NumbersImage::kSlotsInRow;
        const int originX = column * slotSize;
        const int originY = (NumbersImage::kSlotsInRow - 1 - rowFromTop) * slotSize;  // rows run bottom to top
        for (int y = 0; y < slotSize; ++y) {
            for (int x = 0; x < slotSize; ++x) {
                const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(slotSize);
                const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(slotSize);
                const float a = std::clamp(alpha(NumbersImage::Distance(slot + 1, fx, fy)), 0.0f, 1.0f);
                image.At(originX + x, originY + y).a = static_cast<std::uint8_t>(std::lround(a * 255.0f));
            }
        }
    }
    return image;
}

}  // namespace

Engine::Image NumbersImage::Build(int slotSize) {
    return Sheet(slotSize, [](float d) { return 0.5f + d / (2 * kSpread); });
}

Engine::Image NumbersImage::BuildCoverage(int slotSize) {
    const float pixels = static_cast<float>(std::max(slotSize, 8));
    return Sheet(slotSize, [pixels](float d) { return 0.5f + d * pixels; });
}

}  // namespace PixelArtCore
