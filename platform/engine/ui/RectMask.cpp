/*
 * Computes a clipping rectangle by shrinking the object's own rectangle by its padding, and tests
 * world points against it.
 */
#include "platform/engine/ui/RectMask.h"

#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {

Rect RectMask::ClipRect() const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    Rect r = rt->GetRect();
    return Rect::MinMax(r.XMin() + _padding.x, r.YMin() + _padding.y, r.XMax() - _padding.z, r.YMax() - _padding.w);
}

bool RectMask::ContainsWorldPoint(Vector3 world) const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return false;
    // The test is done in local space, so it also holds for a rotated or scaled mask. Points on
    // the edges count as inside.
    Vector3 local = rt->InverseTransformPoint(world);
    Rect r = ClipRect();
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

}  // namespace Engine::UI
