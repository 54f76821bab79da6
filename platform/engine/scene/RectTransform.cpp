/*
 * Stores anchors, pivot, anchored position and size delta, and derives the rectangle and local
 * position from them and the parent's rectangle on each call. The basic setters call Changed only
 * when a value differs; the edge, size and offset helpers compute new values and go through those
 * setters. A read climbs the parent chain until it meets a parent without a rectangle.
 */
#include "platform/engine/scene/RectTransform.h"

#include "platform/engine/scene/GameObject.h"

namespace Engine {

RectTransform::RectTransform() = default;

void RectTransform::SetAnchorMin(Vector2 v) {
    if (_anchorMin == v) return;
    _anchorMin = v;
    Changed();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (_anchorMax == v) return;
    _anchorMax = v;
    Changed();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vector2 v) {
    if (_pivot == v) return;
    _pivot = v;
    Changed();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (_anchoredPosition == v) return;
    _anchoredPosition = v;
    Changed();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (_sizeDelta == v) return;
    _sizeDelta = v;
    Changed();
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size delta
// 100 and position 0, going from -50 to -30 gives offset 20, size delta 80 and position 10, so
// OffsetMax stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    SetSizeDelta(_sizeDelta - offset);
    SetAnchoredPosition(_anchoredPosition + Vector2::Scale(offset, Vector2::One() - _pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    SetSizeDelta(_sizeDelta + offset);
    SetAnchoredPosition(_anchoredPosition + Vector2::Scale(offset, _pivot));
}

Rect RectTransform::ParentRect() const {
    Transform* parent = Parent();
    if (RectTransform* rect = parent ? parent->GetGameObject()->GetRectTransform() : nullptr) return rect->GetRect();
    return {};
}

Rect RectTransform::RectInParent(const Rect& parentRect) const {
    // A parent width of 400 with anchors 0.25 and 0.75 and a size delta of 100 gives 200 + 100 =
    // 300; pivot 0.5 then puts the left side at -150.
    Vector2 size = Vector2::Scale(parentRect.Size(), _anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::LocalPositionInParent(const Rect& parent) const {
    Vector2 reference =
        parent.Min() + Vector2::Scale(parent.Size(), _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot));
    return {reference.x + _anchoredPosition.x, reference.y + _anchoredPosition.y, _localPosition.z};
}

Rect RectTransform::GetRect() const {
    return RectInParent(ParentRect());
}

Vector3 RectTransform::LocalPosition() const {
    return LocalPositionInParent(ParentRect());
}

// Inverse of LocalPositionInParent: x and y are turned back into an anchored position, while only
// z is kept in _localPosition.
void RectTransform::SetLocalPosition(Vector3 position) {
    Rect parent = ParentRect();
    Vector2 reference =
        parent.Min() + Vector2::Scale(parent.Size(), _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot));
    SetAnchoredPosition(Vector2(position.x, position.y) - reference);
    if (_localPosition.z != position.z) {
        _localPosition.z = position.z;
        Changed();
    }
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = GetRect();
    return {Vector3(r.XMin(), r.YMin()), Vector3(r.XMin(), r.YMax()), Vector3(r.XMax(), r.YMax()),
            Vector3(r.XMax(), r.YMin())};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    Matrix4x4 m = LocalToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint(c);
    return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 parentSize = ParentRect().Size();
    Vector2 delta = _sizeDelta;
    // The delta turns negative when the anchor region is larger than the wanted size: a parent of
    // 400 with anchors 0 and 1 and size 300 gives -100.
    delta[i] = size - parentSize[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    Vector2 min = _anchorMin, max = _anchorMax, delta = _sizeDelta, pos = _anchoredPosition;
    min[axis] = anchor;
    max[axis] = anchor;
    delta[axis] = size;
    // The pivot lies inside the rectangle, so its share of the size is added to the inset. For
    // Right with inset 10, size 40 and pivot 0.5 this is -10 - 20 = -30, which spans -50 to -10
    // from the edge.
    pos[axis] = end ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    SetAnchors(min, max);
    SetSizeDelta(delta);
    SetAnchoredPosition(pos);
}

void RectTransform::FillParent(float inset) {
    SetAnchors({0, 0}, {1, 1});
    SetOffsetMin({inset, inset});
    SetOffsetMax({-inset, -inset});
}

}  // namespace Engine
