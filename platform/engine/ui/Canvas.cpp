/*
 * Keeps a registry of enabled canvases and brings each root canvas up to date: scaler first, then
 * the root rectangle, then layout. The order matters, because the scale factor decides the size of
 * the rectangle and layout works inside it. Layout is skipped while the scene graph's generation
 * still equals the one recorded after the canvas's last pass.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/LayoutRebuilder.h"

namespace Engine::UI {
namespace {

struct CanvasRecord {
    Canvas* canvas;
    // Generation at the end of the last layout pass; 0 means none yet, as SceneGraph counts from
    // 1.
    std::uint64_t layoutGeneration;
};

std::vector<CanvasRecord>& Registry() {
    static auto* list = new std::vector<CanvasRecord>();
    return *list;
}

}  // namespace

Canvas::Canvas() {
    SetReceivesFrameCalls(false);
}

void Canvas::OnEnable() {
    // The fresh 0 forces a layout pass after each enabling.
    Registry().push_back({this, 0});
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const CanvasRecord& r) { return r.canvas == this; });
}

// Only active and enabled canvases above count, so a nested canvas becomes a root while the outer
// one is disabled.
bool Canvas::IsRootCanvas() const {
    Transform* t = GetTransform();
    for (Transform* p = t ? t->Parent() : nullptr; p; p = p->Parent()) {
        auto* c = p->GetGameObject()->GetComponent<Canvas>();
        if (c && c->IsActiveAndEnabled()) return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    Transform* t = GetTransform();
    for (Transform* p = t ? t->Parent() : nullptr; p; p = p->Parent()) {
        auto* c = p->GetGameObject()->GetComponent<Canvas>();
        // Climbing goes on after a match, so the outermost canvas wins, not the nearest.
        if (c && c->IsActiveAndEnabled()) root = c;
    }
    return root;
}

void Canvas::SetWorldCamera(Camera* camera) {
    _worldCamera = camera;
}

Camera* Canvas::RenderCamera() const {
    if (_renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    return _worldCamera.Get();
}

Vector2 Canvas::TargetPixelSize() const {
    if (Camera* camera = RenderCamera()) {
        Rect r = camera->PixelRect();
        return {r.width, r.height};
    }
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (auto& r : Registry())
        if (r.canvas->IsActiveAndEnabled() && r.canvas->IsRootCanvas()) out.push_back(r.canvas);
    // The sort is stable, so canvases of equal order stay in the order in which they were enabled.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases()) c->UpdateCanvas();
}

void Canvas::PlaceRoot() {
    if (_renderMode == RenderMode::WorldSpace) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Vector2 pixels = TargetPixelSize();
    float scale = _scaleFactor;
    Vector3 position;
    float rotation = 0;
    if (Camera* camera = RenderCamera()) {
        // Turns pixels into world units: scale factor 2 at 0.01 units per pixel makes one canvas
        // unit 0.02 wide.
        scale *= camera->WorldUnitsPerPixel();
        Vector3 cam = camera->GetTransform()->Position();
        // The distance is added along world z, whatever the camera's rotation about z.
        position = {cam.x, cam.y, cam.z + _planeDistance};
        rotation = camera->GetTransform()->Rotation();
    } else {
        position = {pixels.x * 0.5f, pixels.y * 0.5f, 0};
    }
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // 1920 by 1080 pixels at scale factor 1.5 give 1280 by 720 canvas units, which the scale below
    // enlarges to the full target again.
    rt->SetSizeDelta({pixels.x / _scaleFactor, pixels.y / _scaleFactor});
    Transform* parent = rt->Parent();
    Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    // Dividing by the parent's scale cancels it, so a scaled parent does not change the canvas's
    // final size.
    rt->SetLocalScale({div(scale, parentScale.x), div(scale, parentScale.y), 1});
    rt->SetRotation(rotation);
    rt->SetPosition(position);
}

void Canvas::UpdateCanvas() {
    if (auto* scaler = GetComponent<CanvasScaler>()) scaler->Apply();
    PlaceRoot();
    for (auto& r : Registry()) {
        if (r.canvas != this) continue;
        // The counter is global, so a change anywhere in the scene graph leads to a new pass, not
        // only one under this canvas.
        if (r.layoutGeneration != SceneGraph::Generation()) {
            if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
            // Read again because changes made by the rebuild raise the generation too; storing the
            // earlier value would make the next frame lay out again for them.
            r.layoutGeneration = SceneGraph::Generation();
        }
        break;
    }
}

}  // namespace Engine::UI
