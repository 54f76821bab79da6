/*
 * Tracks the enabled cameras and converts points between target pixels, the 0 to 1 viewport and
 * world units for an orthographic view. Pixel size and aspect come from PixelRect, and world
 * placement from the view matrix built out of the transform; screen to world conversions and their
 * reverse pass through the viewport. OnEnable and OnDisable maintain the shared list that Main and
 * AllCameras read.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>

#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"

namespace Engine {
namespace {
// Allocated once and not freed, so a camera disabled during program exit still finds a valid list.
std::vector<Camera*>& Enabled() {
    static auto* list = new std::vector<Camera*>();
    return *list;
}
}  // namespace

Camera::Camera() {
    SetReceivesFrameCalls(false);
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        if (c->GetGameObject()->CompareTag(kMainCameraTag)) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out = Enabled();
    // The sort is stable, so cameras of equal depth keep the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });
    return out;
}

int Camera::TargetWidth() const {
    return _target ? _target->Width() : Screen::Width();
}
int Camera::TargetHeight() const {
    return _target ? _target->Height() : Screen::Height();
}

// Clamps the viewport to the target and keeps both sides at least one pixel long, so dividing by
// them is possible. On a target 800 wide, a viewport at x 0.5 with width 0.75 covers pixels 400 to
// 800.
Rect Camera::PixelRect() const {
    float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
    Rect v = _viewport;
    float x0 = Mathf::Clamp01(v.XMin()) * w, y0 = Mathf::Clamp01(v.YMin()) * h;
    float x1 = Mathf::Clamp01(v.XMax()) * w, y1 = Mathf::Clamp01(v.YMax()) * h;
    return Rect::MinMax(x0, y0, std::max(x1, x0 + 1), std::max(y1, y0 + 1));
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    Transform* t = GetTransform();
    if (!t) return Matrix4x4::Identity();
    Vector3 p = t->Position();
    // The view matrix is the inverse of the camera's placement. Leaving out z means that moving
    // the camera along z does not change the picture.
    return Matrix4x4::TRS({p.x, p.y, 0}, t->Rotation(), Vector3::One()).InverseAffine();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float h = _orthographicSize, w = _orthographicSize * Aspect();
    Matrix4x4 m = Matrix4x4::Ortho(-w, w, -h, h, -1, 1);
    m.At(2, 2) = 0;  // depth does not clip
    m.At(2, 3) = 0;
    return m;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = PixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float h = _orthographicSize, w = _orthographicSize * Aspect();
    // Maps 0..1 to -1..1 and then to the half extents: with size 5 and aspect 2, x 0.75 lies 0.5 *
    // 10 = 5 units right of the centre.
    Vector3 view{(v.x * 2 - 1) * w, (v.y * 2 - 1) * h, 0};
    Vector3 world = WorldToCameraMatrix().InverseAffine().MultiplyPoint(view);
    return {world.x, world.y, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    float h = _orthographicSize, w = _orthographicSize * Aspect();
    Vector3 view = WorldToCameraMatrix().MultiplyPoint({world.x, world.y, 0});
    return {(view.x / w + 1) * 0.5f, (view.y / h + 1) * 0.5f, world.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

float Camera::WorldUnitsPerPixel() const {
    Rect r = PixelRect();
    // The visible height is twice the orthographic size, so size 5 over 1000 pixels gives 0.01
    // units per pixel.
    return r.height > 0 ? 2.0f * _orthographicSize / r.height : 1.0f;
}

void Camera::Render() {
    Renderer::RenderCamera(*this);
}

}  // namespace Engine
