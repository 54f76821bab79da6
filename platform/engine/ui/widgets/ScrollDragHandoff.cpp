/*
 * Decides at the start of a drag whether it runs across the scroll view's own axis and, if so,
 * passes its events on to a drag handler found from the parent. ScrollView asks the same HandsOff,
 * so one answer makes it stay out of the drag while this component forwards it. The answer is kept
 * with its pointer until the release, a new press or disabling clears it.
 */
#include "platform/engine/ui/widgets/ScrollDragHandoff.h"

#include <cmath>

#include "platform/engine/ui/events/ExecuteEvents.h"
#include "platform/engine/ui/widgets/ScrollView.h"

namespace Engine::UI {

ScrollDragHandoff::ScrollDragHandoff(const ScrollDragHandoff& other) : Behaviour(other), _parent(other._parent) {
    SetReceivesFrameCalls(false);
}

void ScrollDragHandoff::Initialize() {
    _decided = false;
    _handingOff = false;
}

GameObject* ScrollDragHandoff::Target() const {
    GameObject* parent = _parent.Get();
    return parent ? ExecuteEvents::GetEventHandler<IDragHandler>(parent) : nullptr;
}

// The stored answer makes the order in which this component and ScrollView get the begin event
// unimportant.
bool ScrollDragHandoff::HandsOff(const PointerEventData& eventData) {
    if (_decided && _pointer == eventData.pointerId) return _handingOff;
    _decided = true;
    _pointer = eventData.pointerId;
    Vector2 moved = eventData.position - eventData.pressPosition;
    auto* scroll = GetComponent<ScrollView>();
    // Without a ScrollView the own axis counts as vertical. A view that scrolls both ways has no
    // other axis and keeps its drags.
    bool ownVertical = !scroll || (scroll->Vertical() && !scroll->Horizontal());
    bool ownHorizontal = scroll && scroll->Horizontal() && !scroll->Vertical();
    bool alongOther = false;
    // In a vertical list a movement of (30, 12) is handed off, while (12, 30) or an exact diagonal
    // stays.
    if (ownVertical) alongOther = std::fabs(moved.x) > std::fabs(moved.y);
    if (ownHorizontal) alongOther = std::fabs(moved.y) > std::fabs(moved.x);
    _handingOff = alongOther && Target() != nullptr && IsActiveAndEnabled();
    return _handingOff;
}

void ScrollDragHandoff::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Clears the previous decision first, as the next drag may have the same pointer id.
    Initialize();
    // The parent also learns of the press, so it can stop a page animation under the finger.
    if (GameObject* target = Target())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            target, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(eventData); });
}

void ScrollDragHandoff::OnBeginDrag(PointerEventData& eventData) {
    if (!HandsOff(eventData)) return;
    if (GameObject* target = Target())
        ExecuteEvents::Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(eventData); });
}

void ScrollDragHandoff::OnDrag(PointerEventData& eventData) {
    if (!IsHandingOff() || eventData.pointerId != _pointer) return;
    if (GameObject* target = Target())
        ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(eventData); });
}

void ScrollDragHandoff::OnEndDrag(PointerEventData& eventData) {
    if (IsHandingOff() && eventData.pointerId == _pointer) {
        if (GameObject* target = Target())
            ExecuteEvents::Execute<IEndDragHandler>(target, [&](IEndDragHandler& h) { h.OnEndDrag(eventData); });
    }
    // Follows the forwarding, because it clears the flags tested above.
    Initialize();
}

}  // namespace Engine::UI
