/*
 * Turns each frame of pointer input into events on UI objects, keeping one PointerEventData per
 * finger or mouse between frames. Process feeds each pointer to ProcessPointer, which raycasts,
 * updates the hover chain and then presses, releases or drags. Press picks the objects that later
 * get the up, click and drag events; Release and Drag work from those stored targets, not from
 * what is under the pointer by then. Targets are weak references, looked up again before use
 * because handlers may destroy objects.
 */
#include "platform/engine/ui/events/EventSystem.h"

#include <algorithm>

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/events/BaseRaycaster.h"
#include "platform/engine/ui/events/ExecuteEvents.h"

namespace Engine::UI {

EventSystem& EventSystem::Current() {
    static EventSystem system;
    return system;
}

void EventSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    if (!enabled) ReleaseAll();
    _enabled = enabled;
}

PointerEventData& EventSystem::Pointer(int id) {
    // An existing entry is left untouched, and std::map keeps the returned reference valid while
    // other pointers are added.
    auto [it, inserted] = _pointers.try_emplace(id);
    if (inserted) it->second.pointerId = id;
    return it->second;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = _pointers.find(pointerId);
    return it == _pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const auto* data = GetPointer(pointerId);
    return data && data->pointerEnter.IsAlive();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> results;
    // Copy: a raycaster may switch itself off while we look.
    auto raycasters = BaseRaycaster::All();
    for (BaseRaycaster* r : raycasters)
        if (r->IsActiveAndEnabled()) r->Raycast(screenPoint, results);
    // Layer outranks sorting order, which outranks depth: layer 1 with order 0 comes before layer
    // 0 with order 50. Full ties keep the order in which their raycasters were enabled.
    std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    // A nested canvas with its own raycaster reports its graphics twice.
    std::vector<RaycastResult> unique;
    // Keeps the first entry for each object, which after the sort is its topmost one.
    unique.reserve(results.size());
    for (auto& r : results)
        if (std::none_of(unique.begin(), unique.end(),
                         [&](const RaycastResult& u) { return u.gameObject == r.gameObject; }))
            unique.push_back(r);
    return unique;
}

void EventSystem::Process(const PointerFrame& frame) {
    if (!_enabled) return;
    std::vector<int> seen;
    if (!frame.touches.empty()) {
        // Touches take over from the mouse.
        if (auto it = _pointers.find(PointerEventData::kMousePointerId); it != _pointers.end()) {
            // With nothing passed as the current object, the held press gets its up and end-drag
            // but no click.
            if (it->second.pressed) Release(it->second, nullptr);
            it->second.pressed = false;
            HandleEnterExit(it->second, nullptr);
        }
        for (const auto& touch : frame.touches) {
            seen.push_back(touch.id);
            PointerEventData& data = Pointer(touch.id);
            // Must come before ProcessPointer, so that the release there sends an up without a
            // click for a press begun in an earlier frame.
            if (touch.canceled) data.eligibleForClick = false;
            ProcessPointer(data, touch.position, touch.pressedThisFrame, touch.releasedThisFrame || touch.canceled,
                           true);
        }
    } else if (frame.mousePresent) {
        PointerEventData& mouse = Pointer(PointerEventData::kMousePointerId);
        mouse.scrollDelta = frame.scrollDelta;
        ProcessPointer(mouse, frame.mousePosition, frame.mousePressedThisFrame, frame.mouseReleasedThisFrame, false);
        // Runs after ProcessPointer, so the scroll goes to the object under the pointer this
        // frame.
        if (frame.scrollDelta.SqrMagnitude() > 0.0f) {
            GameObject* current = mouse.pointerCurrentRaycast.gameObject.Get();
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current, [&](IScrollHandler& h) { h.OnScroll(mouse); });
        }
    }
    // Fingers that are gone, or were lifted this frame.
    for (auto it = _pointers.begin(); it != _pointers.end();) {
        PointerEventData& data = it->second;
        bool isTouch = it->first != PointerEventData::kMousePointerId;
        bool listed = std::find(seen.begin(), seen.end(), it->first) != seen.end();
        // In a mouse frame `seen` is empty, so any leftover touch goes here too. The mouse entry
        // stays, as a mouse hovers without being pressed.
        if (isTouch && (!listed || !data.pressed)) {
            if (data.pressed) {
                data.eligibleForClick = false;
                Release(data, nullptr);
            }
            HandleEnterExit(data, nullptr);
            it = _pointers.erase(it);
        } else {
            ++it;
        }
    }
}

void EventSystem::ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool isTouch) {
    // A touch that is neither down nor over an object has no earlier position to compare with, so
    // its delta is zero. A move from (100, 50) to (104, 50) gives (4, 0).
    bool known = data.pressed || data.pointerEnter.IsAlive() || !isTouch;
    data.delta = (known && !pressed) ? position - data.position : Vector2{};
    data.position = position;
    auto hits = RaycastAll(position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* current = data.pointerCurrentRaycast.gameObject.Get();

    // Press comes before release, so a tap that starts and ends within one frame still gets enter,
    // down, up and click in that order.
    if (pressed) {
        HandleEnterExit(data, current);
        Press(data, current);
        data.pressed = true;
    }
    // A release whose press was not seen is ignored.
    if (released && data.pressed) {
        Release(data, current);
        data.pressed = false;
        // A lifted finger hovers over nothing. Returning here keeps the call below from entering
        // the same objects again.
        if (isTouch) {
            HandleEnterExit(data, nullptr);
            return;
        }
    }
    HandleEnterExit(data, current);
    if (data.pressed) Drag(data);
}

void EventSystem::Press(PointerEventData& data, GameObject* current) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    // Set again for each press before any handler runs, so a handler can turn the threshold off
    // for this press alone.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // Lets an object that handles only clicks take the press, which Release needs in order to
    // match it.
    if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);

    double now = Time::unscaledTime();
    if (newPressed && newPressed == data.pointerPress.Get() && now - data.clickTime < kDoubleClickTime) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.rawPointerPress = current;
    // Looked up apart from the press target: a button inside a draggable parent takes the press
    // while the parent gets the drag.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    if (GameObject* drag = data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    }
}

// Sends up, click and end-drag in that order, and clears the targets only afterwards so the
// handlers can still read them. `pressed` is left for the caller to clear.
void EventSystem::Release(PointerEventData& data, GameObject* current) {
    GameObject* pressed = data.pointerPress.Get();
    if (pressed) ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The search climbs from the object under the pointer, so letting go over a button's child
    // still counts as a click on the button.
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    if (pressed && pressed == upHandler && data.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (GameObject* drag = data.pointerDrag.Get(); drag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.dragging = false;
    data.pointerDrag = nullptr;
}

void EventSystem::Drag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    bool began = false;
    if (!data.dragging) {
        float travelled = (data.position - data.pressPosition).SqrMagnitude();
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85 <
        // 100 and stays a press, while (6, 8) gives 100 and starts the drag. A threshold of 0
        // starts it in the press frame.
        if (data.useDragThreshold && travelled < _dragThreshold * _dragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        // A press that became a drag is no click, even on an object that handles both.
        data.eligibleForClick = false;
        began = true;
    }
    // A drag takes the press away from a button under the pointer.
    if (GameObject* pressed = data.pointerPress.Get(); pressed && pressed != drag) {
        // The early up is the only one this object gets: with pointerPress cleared, Release finds
        // nothing to send a second one to.
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // The first drag event follows begin-drag in the same frame even without movement; after that,
    // a pointer held still sends none.
    if (began || data.IsPointerMoving()) {
        if (GameObject* target = data.pointerDrag.Get())
            ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

// Compares the old hover chain with the new one, each running from the object up to its root, and
// tells only the objects that differ. Moving from child A to child B of one panel exits A and
// enters B; the panel hears nothing.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    std::vector<WeakRef<GameObject>> chain;
    for (Transform* t = newEnter ? newEnter->GetTransform() : nullptr; t; t = t->Parent())
        chain.emplace_back(t->GetGameObject());
    auto old = std::move(data.hovered);
    data.hovered.clear();
    for (auto& h : old) {
        GameObject* go = h.Get();
        if (!go) continue;
        if (std::find(chain.begin(), chain.end(), h) == chain.end())
            ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
    }
    // Changed between the two loops, so exit handlers still see the old object and enter handlers
    // the new one.
    data.pointerEnter = newEnter;
    for (auto& c : chain) {
        GameObject* go = c.Get();
        if (!go) continue;
        if (std::find(old.begin(), old.end(), c) == old.end())
            ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        // Recorded whether or not the object has an enter handler, so that the next comparison
        // sees the whole chain.
        data.hovered.push_back(c);
    }
}

void EventSystem::ReleaseAll() {
    for (auto& [id, data] : _pointers) {
        if (data.pressed) {
            // The null object below already rules out a click; the cleared flag also lets the up
            // handler see that none will follow.
            data.eligibleForClick = false;
            Release(data, nullptr);
            data.pressed = false;
        }
        HandleEnterExit(data, nullptr);
    }
    _pointers.clear();
}

void EventSystem::Reset() {
    _pointers.clear();
}

}  // namespace Engine::UI
