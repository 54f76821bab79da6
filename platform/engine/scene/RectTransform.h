#pragma once

#include <array>

#include "platform/engine/scene/Transform.h"

namespace Engine {

// A transform with a rectangle, placed relative to its parent's rectangle.
//
// The anchors (anchorMin, anchorMax, fractions of the parent's rectangle)
// mark a region of the parent; the rectangle's size is that region's size plus
// sizeDelta, and its pivot (a fraction of its own rectangle) sits at
// anchoredPosition from the anchor reference point (the point of the anchor
// region at the pivot's fractions). Under a parent without a rectangle the
// parent's rectangle counts as empty at its origin.
//
// World corners are given bottom-left, top-left, top-right, bottom-right.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform();
    RectTransform(const RectTransform& other) = default;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Distances of the lower-left / upper-right corner from the anchors.
    Vector2 OffsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }
    Vector2 OffsetMax() const { return OffsetMin() + _sizeDelta; }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space, relative to the pivot.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // The parent's rectangle (empty when the parent has none).
    Rect ParentRect() const;
    // The same values for a given parent rectangle (walks that go top-down
    // already know it and skip the climb up the chain).
    Rect RectInParent(const Rect& parentRect) const;
    Vector3 LocalPositionInParent(const Rect& parentRect) const;

    Vector3 LocalPosition() const override;
    void SetLocalPosition(Vector3 position) override;

    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Sets the size along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge at `inset` from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Anchors to the whole parent with equal insets on every side.
    void FillParent(float inset = 0);

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100, 100};
};

}  // namespace Engine
