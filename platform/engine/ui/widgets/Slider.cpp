/*
 * Keeps a number inside a range and shows it by moving the anchors of a fill and a handle. A press
 * or drag becomes a fraction of the track, then a value, and ends in Set, which clamps, stores,
 * redraws and notifies in that order. Changes to the range, direction or rectangles redraw as
 * well, since they can move the visuals while the value stays the same.
 */
#include "platform/engine/ui/widgets/Slider.h"

#include <cmath>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/events/PointerEventData.h"
#include "platform/engine/ui/widgets/WidgetMath.h"

namespace Engine::UI {

// EventOnValueChanged is left out, so a copy starts without the source's listeners.
Slider::Slider(const Slider& other)
    : Selectable(other),
      _fillRect(other._fillRect),
      _handleRect(other._handleRect),
      _minValue(other._minValue),
      _maxValue(other._maxValue),
      _value(other._value),
      _wholeNumbers(other._wholeNumbers),
      _direction(other._direction) {}

void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    _fillRect = map.Remap(_fillRect);
    _handleRect = map.Remap(_handleRect);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (minValue > maxValue) std::swap(minValue, maxValue);
    _minValue = minValue;
    _maxValue = maxValue;
    Set(_value, true);
    // Set returns early when the value is unchanged, yet its place may have moved: 5 is at 0.5 in
    // 0..10 but at 0.25 in 0..20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    _wholeNumbers = value;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
    _direction = direction;
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    // NaN and infinities fall back to the minimum before any comparison is made with them.
    if (!std::isfinite(value)) value = _minValue;
    value = Mathf::Clamp(value, _minValue, _maxValue);
    if (_wholeNumbers) value = std::round(value);
    // Rounding can leave the range, so the range has the last word: with a maximum of 2.5, 2.5
    // rounds to 3 and comes back to 2.5.
    return Mathf::Clamp(value, _minValue, _maxValue);
}

void Slider::Set(float value, bool notify) {
    float clamped = ClampValue(value);
    if (clamped == _value) return;
    _value = clamped;
    UpdateVisuals();
    // Raised last, so listeners read the new value; a listener setting that same value again stops
    // at the equality test.
    if (notify) EventOnValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    // An empty range has no fraction to compute and counts as the start.
    if (_maxValue - _minValue <= 0) return 0;
    return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float value) {
    SetValue(Mathf::Lerp(_minValue, _maxValue, value));
}

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    _handleRect = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    int axis = Axis();
    if (RectTransform* fill = _fillRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        // At n = 0.25 the fill spans 0..0.25, or 0.75..1 when reversed. The other axis keeps its
        // full span.
        if (Reversed()) {
            min[axis] = 1 - n;
        } else {
            max[axis] = n;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        float at = Reversed() ? 1 - n : n;
        min[axis] = at;
        max[axis] = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::UpdateFromPointer(const PointerEventData& eventData) {
    // The rectangle the handle (or else the fill, or else the slider) moves in.
    RectTransform* area = nullptr;
    // Measured in the parent, because the handle itself moves with the value and would shift the
    // frame of reference during a drag.
    if (RectTransform* h = _handleRect.Get()) area = dynamic_cast<RectTransform*>(h->Parent());
    if (!area)
        if (RectTransform* f = _fillRect.Get()) area = dynamic_cast<RectTransform*>(f->Parent());
    if (!area) area = GetRectTransform();
    if (!area) return;
    Vector2 local;
    if (!WidgetMath::ScreenToLocal(area, eventData.position, eventData.PressEventCamera(), local)) return;
    Rect r = area->GetRect();
    int axis = Axis();
    float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With a left edge at -100 and a width of 200, local x = -50 gives 0.25. Points past either
    // end clamp to 0 or 1.
    float t = Mathf::Clamp01((local[axis] - r.Min()[axis]) / size);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Lets the handle follow small movements from the start of the drag.
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Tested on every move, as the slider may be switched off in the middle of a drag.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    UpdateFromPointer(eventData);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace Engine::UI
