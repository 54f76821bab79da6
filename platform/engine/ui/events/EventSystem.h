#pragma once

#include <map>
#include <vector>

#include "platform/engine/ui/events/EventInterfaces.h"
#include "platform/engine/ui/events/PointerEventData.h"

namespace Engine::UI {

// One frame of pointer input as the event system wants it: the touches, or
// when there are none the mouse (its left button presses).
struct PointerFrame {
    struct Pointer {
        int id = 0;
        Vector2 position;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool canceled = false;  // taken away by the platform: released without a click
    };
    std::vector<Pointer> touches;
    bool mousePresent = false;
    Vector2 mousePosition;
    bool mousePressedThisFrame = false;
    bool mouseReleasedThisFrame = false;
    Vector2 scrollDelta;
};

// Turns pointer input into UI events: enter and exit, down, up, click,
// begin-drag, drag, end-drag and scroll, sent to the topmost object hit by the
// enabled raycasters (and up its parents to the first that handles the event).
// The input layer calls Process once per frame. Main thread only.
class EventSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;  // pixels
    static constexpr double kDoubleClickTime = 0.3;

    static EventSystem& Current();

    bool IsEnabled() const { return _enabled; }
    // Disabled, no events are sent and every press in progress is let go.
    void SetEnabled(bool enabled);
    // Pixels a pointer moves before a press turns into a drag.
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }

    void Process(const PointerFrame& frame);

    // Every hit under the point across all enabled raycasters, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // Whether the pointer (a finger id, or the mouse) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMousePointerId) const;
    // The pointer's data, or nullptr when it is not known this frame.
    const PointerEventData* GetPointer(int pointerId) const;

    // Lets go of every pointer: the pressed objects get up and end-drag, the hovered ones exit.
    void ReleaseAll();
    // Forgets everything without sending events (tests, scene changes).
    void Reset();

private:
    void ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released, bool isTouch);
    void Press(PointerEventData& data, GameObject* current);
    void Release(PointerEventData& data, GameObject* current);
    void Drag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    PointerEventData& Pointer(int id);

    std::map<int, PointerEventData> _pointers;
    float _dragThreshold = kDefaultDragThreshold;
    bool _enabled = true;
};

}  // namespace Engine::UI
