#pragma once

#include <cmath>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/RectTransform.h"

namespace Engine::UI {

// Small numeric helpers the widgets share.
struct WidgetMath {
    // A screen point in the local space of `rect` (camera nullptr: the canvas is in screen pixels).
    static bool ScreenToLocal(const RectTransform* rect, Vector2 screen, const Camera* camera, Vector2& local) {
        if (!rect) return false;
        Vector3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3{screen.x, screen.y, 0};
        Vector3 p = rect->InverseTransformPoint(world);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        local = {p.x, p.y};
        return true;
    }

    // A critically damped spring towards `target` (velocity kept between calls).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * deltaTime;
        float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        float temp = (velocity + omega * change) * deltaTime;
        velocity = (velocity - omega * temp) * decay;
        float result = target + (change + temp) * decay;
        // Do not overshoot.
        if ((target - current > 0.0f) == (result > target)) {
            result = target;
            velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
        }
        return result;
    }

    // How far content pulled `overStretch` past an edge shows: less and less as it is pulled further.
    static float RubberDelta(float overStretch, float viewSize) {
        if (viewSize <= 0) return 0;
        float sign = overStretch < 0 ? -1.0f : 1.0f;
        return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
    }
};

}  // namespace Engine::UI
