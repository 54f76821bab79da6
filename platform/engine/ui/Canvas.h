#pragma once

#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"

namespace Engine {
class Camera;
}

namespace Engine::UI {

enum class RenderMode {
    // Drawn over everything in screen pixels, after the cameras.
    ScreenSpaceOverlay,
    // Placed in front of its camera, filling the camera's view, and drawn by it;
    // UI and world share one space, so a camera's screen-to-world conversion
    // lands on the canvas.
    ScreenSpaceCamera,
    // Placed by its own transform and drawn by every camera that sees its layer.
    WorldSpace,
};

// The root of a drawn UI tree. In the screen-space modes the canvas drives
// its own rectangle every frame: size = target pixels / scale factor, scaled
// by the scale factor (and, with a camera, into the camera's world units).
// A canvas inside another canvas is only a marker; the root canvas draws the
// whole tree in hierarchy order (later siblings on top).
class Canvas : public Behaviour {
public:
    Canvas();

    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode mode) { _renderMode = mode; }
    Camera* WorldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera);
    // Distance from the camera along its view, in world units (screen-space-camera mode).
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }

    // Canvas units to target pixels; usually set by a CanvasScaler.
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor > 0 ? factor : 1e-4f; }
    // Sprite pixels per canvas unit at scale factor 1 are sprite.PixelsPerUnit / this.
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

    // Root canvases draw in ascending order.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    // The camera that draws this canvas in screen-space-camera mode (nullptr otherwise
    // or when it has no camera, in which case it draws like an overlay).
    Camera* RenderCamera() const;
    // Pixel size of what the canvas fills: its camera's pixel rectangle, or the screen.
    Vector2 TargetPixelSize() const;

    // Enabled canvases in the loaded scenes, root canvases by sorting order.
    static std::vector<Canvas*> RootCanvases();
    // Applies scalers, places the screen-space roots and runs the layout pass for every root canvas.
    static void ForceUpdateCanvases();
    // The same for this canvas only (must be a root).
    void UpdateCanvas();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlaceRoot();

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    WeakRef<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
    int _sortingOrder = 0;
};

}  // namespace Engine::UI
