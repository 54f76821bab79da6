#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/ui/events/EventInterfaces.h"

namespace Engine::UI {

// Sits beside a scroll view that lies inside another scroller (a vertical
// list on a page of a horizontal pager): a drag that starts more along the
// other axis than along the scroll view's own goes to the parent instead, for
// the whole drag. Drags along the scroll view's axis stay with it.
class ScrollDragHandoff : public Behaviour,
                          public IInitializePotentialDragHandler,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler {
public:
    ScrollDragHandoff() { SetReceivesFrameCalls(false); }
    ScrollDragHandoff(const ScrollDragHandoff& other);

    // The object that gets the handed-off drags (its drag handlers, or its parents').
    GameObject* Parent() const { return _parent.Get(); }
    void SetParent(GameObject* parent) { _parent = parent; }
    // Forgets a drag in progress (after the parent or the pages were rebuilt).
    void Initialize();

    // Whether this drag goes to the parent; decided once per drag from its first movement.
    bool HandsOff(const PointerEventData& eventData);
    bool IsHandingOff() const { return _decided && _handingOff; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void OnCloned(const CloneMap& map) override { _parent = map.Remap(_parent); }
    void OnDisable() override { Initialize(); }

private:
    GameObject* Target() const;

    WeakRef<GameObject> _parent;
    int _pointer = 0;
    bool _decided = false;
    bool _handingOff = false;
};

}  // namespace Engine::UI
