/*
 * Finds the graphics of one canvas under a screen point. Raycast turns the point into world space
 * and collects the canvas groups above the canvas, then Visit walks the tree in drawing order,
 * numbering the graphics and collecting hits in a shared Walk. The hits are finally sorted
 * last-drawn first and reported with the root canvas's sorting values.
 */
#include "platform/engine/ui/events/GraphicRaycaster.h"

#include <algorithm>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectMask.h"

namespace Engine::UI {
namespace {

// State shared by the whole walk. What differs per branch, `blocked` and `alpha`, is passed by
// value instead, so a group never affects its siblings.
struct Walk {
    Vector2 screen;
    Vector3 world;
    const Camera* camera = nullptr;
    bool hitsTransparent = true;
    int order = 0;
    std::vector<std::pair<int, Graphic*>> hits;
};

void Visit(Transform* t, bool blocked, float alpha, Walk& w) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    // Groups get a loop of their own before the graphics, so a group covers its object's graphics
    // whatever the component order.
    for (Component* c : go->Components()) {
        if (auto* group = dynamic_cast<CanvasGroup*>(c); group && group->IsEnabled()) {
            if (group->IgnoreParentGroups()) {
                // Replaces what was inherited instead of adding to it: under a parent alpha of
                // 0.5, a group of 0.4 gives 0.4 here but 0.2 in the other branch.
                blocked = !group->BlocksRaycasts();
                alpha = group->Alpha();
            } else {
                blocked = blocked || !group->BlocksRaycasts();
                alpha *= group->Alpha();
            }
        }
    }
    if (auto* mask = go->GetComponent<RectMask>(); mask && mask->IsEnabled() && !mask->ContainsWorldPoint(w.world))
        return;  // clipped away, with everything below
    for (Component* c : go->Components()) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (!g) continue;
        // Counted before the filters, so depth reflects drawing order: if the second of three
        // graphics is no raycast target, the others still get 1 and 3.
        int order = ++w.order;
        if (blocked || !g->IsEnabled() || !g->RaycastTarget()) continue;
        if (!w.hitsTransparent && alpha * g->GetColor().a <= 0.0f) continue;
        RectTransform* rt = go->GetRectTransform();
        if (!rt) continue;
        // Testing in the rectangle's own space makes rotated and scaled objects work with a plain
        // bounds check.
        Vector3 local = rt->InverseTransformPoint(w.world);
        Rect r = rt->GetRect();
        // Inclusive on every edge, so a point on a shared border hits the one on top.
        if (local.x < r.XMin() || local.x > r.XMax() || local.y < r.YMin() || local.y > r.YMax()) continue;
        if (!g->IsRaycastLocationValid(w.screen, w.camera)) continue;
        w.hits.emplace_back(order, g);
    }
    // Children are visited even when the point misses their parent's rectangle; only a mask or an
    // inactive object cuts a branch off.
    for (Transform* child : t->Children()) Visit(child, blocked, alpha, w);
}

}  // namespace

const Camera* GraphicRaycaster::EventCamera() const {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas) canvas = GetComponentInParent<Canvas>();
    if (!canvas) return nullptr;
    // The root's render mode decides, so a nested canvas uses the same camera as its root.
    Canvas* root = canvas->RootCanvas();
    if (root->GetRenderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (root->GetRenderMode() == RenderMode::ScreenSpaceCamera) return root->RenderCamera();
    return root->WorldCamera() ? root->WorldCamera() : Camera::Main();
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    if (!IsActiveAndEnabled()) return;
    auto* canvas = GetComponent<Canvas>();
    if (!canvas) canvas = GetComponentInParent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Canvas* root = canvas->RootCanvas();

    Walk w;
    w.screen = screenPoint;
    w.camera = EventCamera();
    w.hitsTransparent = _hitsTransparent;
    if (w.camera) {
        // Outside the camera's part of the target nothing of its canvases is under the pointer.
        if (!w.camera->PixelRect().Contains(screenPoint) && !(w.camera->PixelRect().Max() == screenPoint)) return;
        w.world = w.camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    } else {
        w.world = {screenPoint.x, screenPoint.y, 0};
    }
    // Groups above the canvas object still count.
    bool blocked = false;
    float alpha = 1;
    // Starts at the parent because Visit handles the canvas object's own group. A group that
    // ignores its parents is counted itself before the climb ends.
    for (Transform* t = canvas->GetTransform()->Parent(); t; t = t->Parent()) {
        if (auto* group = t->GetGameObject()->GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
            blocked = blocked || !group->BlocksRaycasts();
            alpha *= group->Alpha();
            if (group->IgnoreParentGroups()) break;
        }
    }
    Visit(canvas->GetTransform(), blocked, alpha, w);
    // Order numbers are unique within a walk, so an unstable sort is enough.
    std::sort(w.hits.begin(), w.hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int layer = root->GetRenderMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    for (const auto& [order, graphic] : w.hits) {
        RaycastResult r;
        r.gameObject = graphic->GetGameObject();
        r.module = this;
        r.sortingLayer = layer;
        r.sortingOrder = root->SortingOrder();
        r.depth = order;
        r.screenPosition = screenPoint;
        r.worldPosition = w.world;
        results.push_back(r);
    }
}

}  // namespace Engine::UI
