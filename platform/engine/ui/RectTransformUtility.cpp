/*
 * Converts points between screen, world and a rectangle's local space, and finds the camera to do
 * it with. Callers usually take the camera from CameraFor and pass it on; a null camera means that
 * world and screen coordinates are the same.
 */
#include "platform/engine/ui/RectTransformUtility.h"

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"

namespace Engine::UI {

Vector3 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world) : world;
}

Vector3 RectTransformUtility::ScreenToWorldPoint(const Camera* camera, Vector2 screen) {
    // Without a camera the screen point becomes a world point at z = 0.
    return camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3(screen.x, screen.y, 0);
}

Vector2 RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                                 const Camera* camera) {
    if (!rect) return {};
    Vector3 world = ScreenToWorldPoint(camera, screen);
    return rect->InverseTransformPoint(world).XY();
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                        const Camera* camera) {
    if (!rect) return false;
    // Comparing in local space makes the test hold for rotated and scaled rectangles.
    Vector2 p = ScreenPointToLocalPointInRectangle(rect, screen, camera);
    Rect r = rect->GetRect();
    return p.x >= r.XMin() && p.x <= r.XMax() && p.y >= r.YMin() && p.y <= r.YMax();
}

Camera* RectTransformUtility::CameraFor(const RectTransform* rect) {
    if (!rect) return nullptr;
    Canvas* canvas = rect->GetComponentInParent<Canvas>(true);
    if (!canvas) return nullptr;
    // The root canvas decides the render mode and camera for the canvases nested in it.
    canvas = canvas->RootCanvas();
    // A world-space canvas is given the main camera, and its own RenderCamera is not consulted.
    if (canvas->GetRenderMode() == RenderMode::WorldSpace) return Camera::Main();
    return canvas->RenderCamera();
}

}  // namespace Engine::UI
