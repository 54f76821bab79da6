#pragma once

#include <optional>

#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/RectTransform.h"

namespace Engine {
class Camera;
}

namespace Engine::UI {

// Screen-point geometry for UI rectangles. `camera` is the camera that draws
// the rectangle's canvas; nullptr for overlay canvases, whose world space is
// screen pixels. Screen points have the origin at the bottom-left.
class RectTransformUtility {
public:
    static Vector3 WorldToScreenPoint(const Camera* camera, Vector3 world);
    static Vector3 ScreenToWorldPoint(const Camera* camera, Vector2 screen);
    // The point in the rectangle's local space under a screen point.
    static Vector2 ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* camera);
    // Whether the screen point is inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
    // The camera that draws the canvas the rectangle belongs to (nullptr for overlays).
    static Camera* CameraFor(const RectTransform* rect);
};

}  // namespace Engine::UI
