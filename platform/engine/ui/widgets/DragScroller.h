#pragma once

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/ui/events/EventInterfaces.h"

namespace Engine::UI {

// What the widgets that move their content by a drag and by the wheel share:
// the drag and wheel handlers, the pointer a drag belongs to, and one step of
// settling per frame once the frame's input has been handled.
class DragScroller : public Behaviour,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
public:
    bool IsDragging() const { return _dragging; }
    // One frame of settling (LateUpdate calls it with the unscaled frame time).
    virtual void Step(float deltaTime) = 0;

protected:
    DragScroller() = default;
    DragScroller(const DragScroller& other) : Behaviour(other) {}  // a copy is not being dragged

    void LateUpdate() override { Step(Time::unscaledDeltaTime()); }
    void OnDisable() override { _dragging = false; }

    void StartDrag(int pointerId) {
        _dragging = true;
        _dragPointer = pointerId;
    }
    void StopDrag() { _dragging = false; }
    // Whether this event belongs to the drag in progress.
    bool IsDraggedBy(const PointerEventData& eventData) const {
        return _dragging && eventData.pointerId == _dragPointer;
    }

private:
    int _dragPointer = 0;
    bool _dragging = false;
};

}  // namespace Engine::UI
