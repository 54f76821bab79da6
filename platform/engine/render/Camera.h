#pragma once

#include <memory>
#include <vector>

#include "platform/engine/render/RenderTexture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"

namespace Engine {

enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

// An orthographic camera looking at the xy plane, placed by its object's
// transform (position and rotation about z; scale is ignored). Depth does
// not clip: everything in view is drawn, in hierarchy order.
// orthographicSize is half the visible height in world units.
//
// Screen points are pixels of the camera's target with the origin at the
// bottom-left, y up. Their z is a world depth and passes through unchanged,
// so ScreenToWorldPoint({x, y, 0}) is a point on the plane z = 0, where the
// UI and the field live.
//
// Enabled cameras draw every frame in Depth order, into their target texture
// or the screen. A disabled camera draws only when Render is called.
// World-space and screen-space-camera canvases are drawn by the cameras whose
// culling mask has the canvas object's layer.
class Camera : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera();

    // The first enabled camera tagged "MainCamera", else the first enabled camera.
    static Camera* Main();
    static std::vector<Camera*> AllCameras();  // enabled ones, in Depth order

    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color color) { _background = color; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    unsigned int CullingMask() const { return _cullingMask; }
    void SetCullingMask(unsigned int mask) { _cullingMask = mask; }
    bool SeesLayer(int layer) const { return (_cullingMask >> layer) & 1u; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Normalised part of the target that the camera draws into.
    Rect ViewportRect() const { return _viewport; }
    void SetViewportRect(Rect rect) { _viewport = rect; }

    const std::shared_ptr<RenderTexture>& TargetTexture() const { return _target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { _target = std::move(target); }

    // Size of the target (texture or screen) and the pixel rectangle drawn into.
    int TargetWidth() const;
    int TargetHeight() const;
    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    // World units per pixel of the target.
    float WorldUnitsPerPixel() const;

    // Draws now what this camera sees, into its target texture (or the screen).
    void Render();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 5.0f;
    Color _background{0.19f, 0.30f, 0.47f, 0.0f};
    CameraClearFlags _clearFlags = CameraClearFlags::SolidColor;
    unsigned int _cullingMask = 0xFFFFFFFFu;
    float _depth = 0;
    Rect _viewport{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> _target;
};

}  // namespace Engine
