/*
 * Turns screen density, viewport size and pattern size into scale limits, and keeps scales,
 * pivots, drag steps and animation times in range. FitContainer's result goes into Limits as the
 * picture's size, and the limits that come out are the bounds the scale, fraction and timing
 * functions take. No function keeps state, so each result depends on the arguments alone.
 */
#include "core/input/ZoomAndMoveMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PixelArtCore::Components {

// NaN would slip through both range comparisons, hence the separate isfinite test. The bounds 30
// and 2000 are themselves accepted.
float ZoomAndMoveMath::SaneDpi(float reported) {
    // Densities outside this range come from drivers that report nothing useful.
    if (!std::isfinite(reported) || reported < 30.0f || reported > 2000.0f) return kDefaultDpi;
    return reported;
}

Engine::Vector2 ZoomAndMoveMath::FitContainer(Engine::Vector2 boundariesLocal, std::int32_t width,
                                              std::int32_t height) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    // The tighter axis sets the cell size, so cells stay square: an 800 x 600 viewport with 40 x
    // 20 cells gives min(20, 30) = 20 and a container of 800 x 400.
    const float cell = std::min(boundariesLocal.x / w, boundariesLocal.y / h);
    return {w * cell, h * cell};
}

ZoomLimits ZoomAndMoveMath::Limits(Engine::Vector2 boundariesLocal, Engine::Vector2 boundariesWorld,
                                   Engine::Vector2 containerLocal, std::int32_t widthInCells, float dpi,
                                   float screenWidthPixels) {
    ZoomLimits limits;
    const float w = static_cast<float>(std::max(widthInCells, 1));
    const float screen = std::max(screenWidthPixels, 1.0f);
    // The scale at which a cell of a screen-wide picture is one inch.
    const float k = SaneDpi(dpi) * w / screen;
    // With 96 dpi, 40 cells and a 960 pixel screen, k is 4, m0 is 1.6 and the pad is 0.25 world
    // units.
    const float m0 = k * kCellPhysicalSize;
    const float pad = 0.4f / m0;
    const float bw = boundariesWorld.x, bh = boundariesWorld.y;
    const float cw = containerLocal.x > 0 ? containerLocal.x : 1.0f;
    const float ch = containerLocal.y > 0 ? containerLocal.y : 1.0f;
    limits.BoundariesScale.x = bw + pad != 0 ? (boundariesLocal.x * bw / cw) / (bw + pad) : 1.0f;
    limits.BoundariesScale.y = bh + pad != 0 ? (boundariesLocal.y * bh / ch) / (bh + pad) : 1.0f;

    // Only the x factor enters the limits, as k too comes from the width. With c = 4 the maximum
    // is 1.6 and the minimum 0.5.
    const float c = k * limits.BoundariesScale.x;
    limits.MaxScale = c * kCellPhysicalSize;
    limits.MaxElasticScale = c * kCellElasticPhysicalSize;
    // The cap of 1 keeps the scale at which the whole pattern fits within reach. The elastic
    // factor and both its clamp bounds are 0.8 of the ones here, so the elastic minimum stays at
    // 80% of the minimum.
    limits.MinScale = std::clamp(c * kCellMinimumPhysicalSize, 0.1f, 1.0f);
    limits.MinElasticScale = std::clamp(c * kCellMinimumElasticPhysicalSize, 0.08f, 0.8f);
    limits.TransitionEndScale = c * kTransitionEndSize;
    limits.TapZoomScale = c * kTapZoomPhysicalSize;
    return limits;
}

float ZoomAndMoveMath::ZoomFraction(float scale, float minScale, float transitionEndScale) {
    if (scale >= transitionEndScale) return 1.0f;
    const float range = transitionEndScale - minScale;
    // A minimum at or above the transition scale would otherwise divide by zero or flip the sign.
    if (range <= 0) return 0.0f;
    return (scale - minScale) / range;
}

std::optional<float> ZoomAndMoveMath::ElasticStep(float scale, float minScale, float maxScale) {
    float limit;
    if (scale > maxScale) {
        limit = maxScale;
    } else if (scale < minScale) {
        limit = minScale;
    } else {
        return std::nullopt;
    }
    // Each call keeps 90% of the overshoot: 2.0 against a maximum of 1.5 becomes 1.95. Below 0.01
    // it snaps onto the limit, so the next call returns nothing and the motion ends.
    float excess = (scale - limit) * 0.9f;
    if (std::fabs(excess) < 0.01f) excess = 0;
    return limit + excess;
}

float ZoomAndMoveMath::WheelScale(float scale, float wheelDelta, float minScale, float maxScale) {
    const float s = (wheelDelta * kScaleWheelDelta + 1.0f) * scale;
    return std::max(minScale, std::min(maxScale, s));
}

std::vector<Engine::Vector2> ZoomAndMoveMath::DragCells(Engine::Vector2 a, Engine::Vector2 b) {
    const Engine::Vector2 delta = b - a;
    const float g = delta.Magnitude();
    // Far beyond any pattern's diagonal (or not a number): no cells to step through.
    if (!(g <= kMaxDragSteps)) return {b};
    if (g <= 1.0f) return {b};

    const Engine::Vector2 direction = g > 1e-5f ? delta / g : Engine::Vector2{};
    const int steps = static_cast<int>(std::ceil(g));
    std::vector<Engine::Vector2> cells;
    cells.reserve(static_cast<std::size_t>(steps));
    // Holds the unfloored start, so the start cell is skipped only if a is already whole. From
    // (0.5, 0.5) to (3, 0.5), g is 2.5 and three steps give (1, 0), (2, 0) and (3, 0).
    Engine::Vector2 last = a;
    Engine::Vector2 p = a;
    for (int i = 0; i < steps; ++i) {
        p += direction;
        const Engine::Vector2 cell{std::floor(p.x), std::floor(p.y)};
        if (cell == last) continue;
        cells.push_back(cell);
        last = cell;
    }
    return cells;
}

float ZoomAndMoveMath::LimitPivot(float pivot, float scale, float centredUpTo, float viewMin, float viewMax,
                                  float pictureMin, float pictureMax, float margin) {
    if (scale <= centredUpTo) return 0.5f;
    const float size = pictureMax - pictureMin;
    if (size == 0) return pivot;
    const float dMin = viewMin - pictureMin;
    const float dMax = viewMax - pictureMax;
    // Raising the pivot shifts the picture towards the minimum edge. View 0..10, picture 2..22 and
    // margin 0.5 add 1.5 / 20 = 0.075, which leaves a gap of exactly the margin.
    if (dMin < -margin) pivot -= (dMin + margin) / size;
    if (dMax > margin) pivot -= (dMax - margin) / size;
    return pivot;
}

bool ZoomAndMoveMath::Approximately(float a, float b) {
    // The tiny floor lets two zeros compare equal, since the test below is strict.
    const float tolerance =
        std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::fabs(b - a) < tolerance;
}

float ZoomAndMoveMath::StepScale(const std::vector<float>& steps, float scale, bool zoomIn) {
    if (steps.empty()) return scale;
    const int n = static_cast<int>(steps.size());
    // Needs ascending steps. With [0.5, 1, 2], scale 1 goes in to 2 and out to 0.5, while 1.5 goes
    // in to 2 and out to 1.
    int i = 0;
    while (i < n && !(scale <= steps[static_cast<std::size_t>(i)])) ++i;
    if (zoomIn) {
        while (i < n && Approximately(steps[static_cast<std::size_t>(i)], scale)) ++i;
    } else {
        i = i < n ? i - 1 : n - 1;
    }
    i = std::clamp(i, 0, n - 1);
    return steps[static_cast<std::size_t>(i)];
}

float ZoomAndMoveMath::MoveTime(float scale, float transitionEndScale, float distance) {
    const float time = distance / kMoveSpeed;
    // Above the transition scale a distance of 0.2 takes 0.4 s; from 0.375 on the cap applies.
    if (scale < transitionEndScale || time > kMoveTimeMax) return kMoveTimeMax;
    return time;
}

float ZoomAndMoveMath::StepZoomTime(float from, float to) {
    // A change of 0.09 takes 0.3 s, and 0.15 or more takes the full 0.5 s.
    return std::min(std::fabs(from - to) / kStepZoomSpeed, kStepZoomTimeMax);
}

}  // namespace PixelArtCore::Components
