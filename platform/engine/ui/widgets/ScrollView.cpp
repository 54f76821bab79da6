/*
 * Moves a content rectangle within a viewport by drag, wheel, inertia and spring. The handlers and
 * Step work out a wanted position, CalculateOffset tells how far it would leave an edge uncovered,
 * and SetContentPosition writes it for the axes that may scroll. While a drag lasts, Step measures
 * the content's speed into _velocity; after the release it uses that speed to glide on or spring
 * back. NotifyIfMoved compares with the last reported position and raises EventOnValueChanged, for
 * drags once per frame from Step.
 */
#include "platform/engine/ui/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/events/PointerEventData.h"
#include "platform/engine/ui/widgets/ScrollDragHandoff.h"
#include "platform/engine/ui/widgets/WidgetMath.h"

namespace Engine::UI {
namespace {

// Takes the extremes of all four corners, since a rotated content has no fixed corner that is the
// lowest or leftmost.
Rect BoundsOf(const std::array<Vector3, 4>& corners) {
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace

// Copies references and settings but not the speed or the last reported position, so a copy starts
// at rest.
ScrollView::ScrollView(const ScrollView& other)
    : DragScroller(other),
      _content(other._content),
      _viewport(other._viewport),
      _horizontal(other._horizontal),
      _vertical(other._vertical),
      _movementType(other._movementType),
      _elasticity(other._elasticity),
      _inertia(other._inertia),
      _decelerationRate(other._decelerationRate),
      _scrollSensitivity(other._scrollSensitivity) {}

void ScrollView::OnCloned(const CloneMap& map) {
    _content = map.Remap(_content);
    _viewport = map.Remap(_viewport);
}

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetRectTransform();
}

Rect ScrollView::ViewBounds() const {
    RectTransform* view = Viewport();
    return view ? view->GetRect() : Rect{};
}

// Works in the viewport's local space, so that scale and rotation between the two rectangles are
// accounted for. The result is at least as large as the view.
Rect ScrollView::ContentBounds() const {
    RectTransform* view = Viewport();
    RectTransform* content = _content.Get();
    if (!view || !content) return {};
    auto corners = content->GetWorldCorners();
    for (auto& c : corners) c = view->InverseTransformPoint(c);
    Rect bounds = BoundsOf(corners);
    // Content smaller than the view behaves as if it filled the view, placed by its pivot.
    Rect viewBounds = view->GetRect();
    Vector2 pivot = content->Pivot();
    if (bounds.width < viewBounds.width) {
        // With a view 300 wide, a content of 200 and pivot 0.5, the excess of 100 moves the left
        // edge out by 50. A pivot of 0 leaves the left edge in place.
        float excess = viewBounds.width - bounds.width;
        bounds.x -= excess * pivot.x;
        bounds.width = viewBounds.width;
    }
    if (bounds.height < viewBounds.height) {
        float excess = viewBounds.height - bounds.height;
        bounds.y -= excess * pivot.y;
        bounds.height = viewBounds.height;
    }
    return bounds;
}

// Returns the correction needed once the content has moved by delta, zero while it covers the
// view. With the view at 0 to 300 and the content at 0 to 900, a delta of 40 opens a gap on the
// left and gives -40. The bounds are never smaller than the view, so one edge per axis is enough
// to correct.
Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (_movementType == MovementType::Unrestricted) return offset;
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    Vector2 min = content.Min(), max = content.Max();
    if (_horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > view.XMin()) {
            offset.x = view.XMin() - min.x;
        } else if (max.x < view.XMax()) {
            offset.x = view.XMax() - max.x;
        }
    }
    if (_vertical) {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < view.YMax()) {
            offset.y = view.YMax() - max.y;
        } else if (min.y > view.YMin()) {
            offset.y = view.YMin() - min.y;
        }
    }
    return offset;
}

// An axis that may not scroll keeps its present coordinate. Listeners are not told here; that is
// left to NotifyIfMoved.
void ScrollView::SetContentPosition(Vector2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
}

// 0 is the left or bottom end, 1 the right or top. With a view of 300 starting at 0 and a content
// of 900 starting at -150, x is 150 / 600 = 0.25.
Vector2 ScrollView::NormalizedPosition() const {
    Rect view = ViewBounds();
    Rect content = ContentBounds();
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        float span = content.Size()[axis] - view.Size()[axis];
        if (span <= 0.001f) {
            // Nothing to scroll: report where the content sits relative to the view.
            result[axis] = view.Min()[axis] > content.Min()[axis] ? 1.0f : 0.0f;
            continue;
        }
        result[axis] = (view.Min()[axis] - content.Min()[axis]) / span;
    }
    return result;
}

// The axes are set one after the other, so listeners can be called twice, the first time with just
// x changed.
void ScrollView::SetNormalizedPosition(Vector2 position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

void ScrollView::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Rect view = ViewBounds();
    Rect bounds = ContentBounds();
    float span = bounds.Size()[axis] - view.Size()[axis];
    // The reverse of NormalizedPosition: 0.25 of a span of 600 puts the content's lower edge 150
    // below the view's. The value is not clamped, so one outside 0 to 1 goes past the ends.
    float wantedMin = view.Min()[axis] - value * span;
    float move = wantedMin - bounds.Min()[axis];
    if (std::fabs(move) < 0.001f) return;
    Vector2 p = content->AnchoredPosition();
    p[axis] += move;
    content->SetAnchoredPosition(p);
    _velocity[axis] = 0;
    NotifyIfMoved();
}

// An inactive handoff component is ignored, and the drag stays with this view.
bool ScrollView::HandedOff(const PointerEventData& eventData) {
    auto* handoff = GetComponent<ScrollDragHandoff>();
    return handoff && handoff->IsActiveAndEnabled() && handoff->HandsOff(eventData);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData&) {
    // A touch catches a moving list.
    _velocity = {};
}

void ScrollView::OnBeginDrag(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || HandedOff(eventData)) return;
    Vector2 local;
    if (!WidgetMath::ScreenToLocal(Viewport(), eventData.position, eventData.PressEventCamera(), local)) return;
    RectTransform* content = _content.Get();
    if (!content) return;
    // The pointer is measured in the viewport, which stays still while the content moves.
    // Returning before StartDrag makes OnDrag and OnEndDrag ignore the rest of this drag.
    _pointerStart = local;
    _contentStart = content->AnchoredPosition();
    StartDrag(eventData.pointerId);
}

void ScrollView::OnDrag(PointerEventData& eventData) {
    if (!IsDraggedBy(eventData) || !IsActiveAndEnabled()) return;
    RectTransform* content = _content.Get();
    Vector2 local;
    if (!content || !WidgetMath::ScreenToLocal(Viewport(), eventData.position, eventData.PressEventCamera(), local))
        return;
    // Built from the total movement since the start, so the content stays under the finger and
    // comes back exactly when the finger does.
    Vector2 position = _contentStart + (local - _pointerStart);
    Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    // This puts the content on the edge. In elastic mode part of the overshoot is then given back:
    // 40 units too far is an offset of -40, and subtracting RubberDelta of it moves the content
    // out again by the damped amount.
    position += offset;
    if (_movementType == MovementType::Elastic) {
        Rect view = ViewBounds();
        if (offset.x != 0) position.x -= WidgetMath::RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= WidgetMath::RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& eventData) {
    if (IsDraggedBy(eventData)) StopDrag();
}

void ScrollView::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled()) return;
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 delta = eventData.scrollDelta;
    // A plain wheel scrolls whichever single axis the view has.
    if (_vertical && !_horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta = {0, delta.x};
    // The sign is turned so that a wheel step of y = -1, which moves a vertical list up, moves a
    // horizontal one to the left.
    if (_horizontal && !_vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta = {-delta.y, 0};
    Vector2 position = content->AnchoredPosition();
    position.x -= delta.x * _scrollSensitivity;
    position.y -= delta.y * _scrollSensitivity;
    // The wheel never pulls past the edges.
    if (_movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - content->AnchoredPosition());
    // Ends any glide, which would otherwise go on from the new position in the next Step.
    _velocity = {};
    SetContentPosition(position);
    NotifyIfMoved();
}

void ScrollView::Step(float dt) {
    RectTransform* content = _content.Get();
    if (!content || dt <= 0) return;
    Vector2 offset = CalculateOffset({});
    // At rest inside the edges there is neither offset nor speed, and the position is left alone.
    if (!IsDragging() && (offset.SqrMagnitude() > 0 || _velocity.SqrMagnitude() > 0)) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // An elastic list may glide over the edge; from the next frame on the spring takes
            // over with the speed it had and draws it back.
            if (_movementType == MovementType::Elastic && offset[axis] != 0) {
                float speed = _velocity[axis];
                float target = content->AnchoredPosition()[axis] + offset[axis];
                position[axis] = WidgetMath::SmoothDamp(position[axis], target, speed, _elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                // Close enough: snap, so the spring does not creep for ever.
                if (std::fabs(target - position[axis]) < 0.5f && speed == 0) position[axis] = target;
                _velocity[axis] = speed;
            } else if (_inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate. At a
                // rate of 0.25, a speed of 1000 is 500 after half a second. Below 1 unit per
                // second it stops.
                _velocity[axis] *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity[axis]) < 1) _velocity[axis] = 0;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0;
            }
        }
        // Clamped movement has no spring, so a glide that would pass an edge is put back on it in
        // the same frame.
        if (_movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
        if (!_horizontal) _velocity.x = 0;
        if (!_vertical) _velocity.y = 0;
        SetContentPosition(position);
    }
    // Has to run before NotifyIfMoved, which overwrites _previousPosition. Blending smooths uneven
    // frames: at dt 0.02 the new speed counts for a fifth. A finger that rests before the release
    // lets the speed fade.
    if (IsDragging() && _inertia) {
        Vector2 now = content->AnchoredPosition();
        Vector2 newVelocity = (now - _previousPosition) / dt;
        _velocity = Vector2::Lerp(_velocity, newVelocity, dt * 10);
    }
    NotifyIfMoved();
}

void ScrollView::NotifyIfMoved() {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vector2 now = content->AnchoredPosition();
    if (_hasPrevious && now == _previousPosition) return;
    // Stored before the event, so a listener that causes another check at the same position does
    // not set off the event again.
    _previousPosition = now;
    _hasPrevious = true;
    EventOnValueChanged.Invoke(NormalizedPosition());
}

void ScrollView::OnEnable() {
    // Makes the next check report the position even if nothing moved, so listeners are brought up
    // to date after enabling.
    _hasPrevious = false;
}

void ScrollView::OnDisable() {
    DragScroller::OnDisable();
    // Without this the list would glide on with its old speed when enabled again.
    _velocity = {};
}

}  // namespace Engine::UI
