#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/scene/Math.h"

namespace PixelArtCore::Components {

// The scale limits of the field, from the screen's density so that a cell has
// about the same size in inches on every device.
struct ZoomLimits {
    float MaxScale = 1;
    float MaxElasticScale = 1;
    float MinScale = 1;
    float MinElasticScale = 1;
    float TransitionEndScale = 1;
    float TapZoomScale = 1;
    Engine::Vector2 BoundariesScale{1, 1};
};

// The pieces of the zoom-and-move input that are plain arithmetic, kept apart
// from the scene so that they can be checked on their own.
class ZoomAndMoveMath {
public:
    static constexpr float kScaleWheelDelta = 0.2f;
    static constexpr float kMinDistanceHold = 0.05f;
    static constexpr float kMaxZoomBorder = 0.2f;
    static constexpr float kTapZoomStart = 0.1f;
    static constexpr float kTapZoomTime = 0.8f;
    static constexpr float kStepZoomSpeed = 0.3f;
    static constexpr float kStepZoomTimeMax = 0.5f;
    static constexpr float kMoveSpeed = 0.5f;
    static constexpr float kMoveTimeMax = 0.75f;
    static constexpr float kCellPhysicalSize = 0.4f;
    static constexpr float kCellElasticPhysicalSize = 0.45f;
    static constexpr float kCellMinimumPhysicalSize = 0.125f;
    static constexpr float kCellMinimumElasticPhysicalSize = 0.1f;
    static constexpr float kTapZoomPhysicalSize = 0.22f;
    static constexpr float kTransitionEndSize = 0.18f;
    // The longest paint-drag step walked cell by cell; longer ones are taken as their end point.
    static constexpr float kMaxDragSteps = 65536.0f;
    // Used when the platform reports no density (or nonsense).
    static constexpr float kDefaultDpi = 96.0f;

    // The density to compute with: the reported one when it is a sane number.
    static float SaneDpi(float reported);

    // boundariesLocal = the viewport's local size (Sx, Sy); boundariesWorld = its world
    // width and height; containerLocal = the picture's local size after fitting.
    static ZoomLimits Limits(Engine::Vector2 boundariesLocal, Engine::Vector2 boundariesWorld,
                             Engine::Vector2 containerLocal, std::int32_t widthInCells, float dpi,
                             float screenWidthPixels);

    // The container's local size that fits the pattern into the viewport at scale 1.
    static Engine::Vector2 FitContainer(Engine::Vector2 boundariesLocal, std::int32_t width, std::int32_t height);

    // The fraction passed to OnZooming: 1 from the transition scale on, negative below the minimum.
    static float ZoomFraction(float scale, float minScale, float transitionEndScale);

    // One frame of the elastic return: the new scale, or nothing when within the limits.
    static std::optional<float> ElasticStep(float scale, float minScale, float maxScale);

    // The scale after a wheel step (the minimum wins if the limits cross).
    static float WheelScale(float scale, float wheelDelta, float minScale, float maxScale);

    // The cells of one paint-drag step from cell position a to b: unit steps along the
    // segment, each floored, without repeating the last appended cell; or [b] for short moves.
    static std::vector<Engine::Vector2> DragCells(Engine::Vector2 a, Engine::Vector2 b);

    // One axis of the pan limits. pictureMin/Max and viewMin/Max are world edges measured
    // after the pan; returns the corrected pivot on that axis.
    static float LimitPivot(float pivot, float scale, float centredUpTo, float viewMin, float viewMax, float pictureMin,
                            float pictureMax, float margin);

    // The step ZoomStep goes to, from the step list [min, tap, max].
    static float StepScale(const std::vector<float>& steps, float scale, bool zoomIn);

    // Both nearly equal, with a relative tolerance of 1e-6 (at least 8 x the smallest float).
    static bool Approximately(float a, float b);

    // Seconds of a fly-to-cell move: d is the distance (normalized picture units) of the
    // target from the pivot.
    static float MoveTime(float scale, float transitionEndScale, float distance);
    // Seconds of an automatic zoom between two scales.
    static float StepZoomTime(float from, float to);
};

}  // namespace PixelArtCore::Components
