#pragma once

#include <vector>

#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Engine::UI {

class BaseRaycaster;

// One hit of a raycast: the object hit and where it sits in the drawing order.
struct RaycastResult {
    WeakRef<GameObject> gameObject;
    WeakRef<BaseRaycaster> module;
    int sortingLayer = 0;  // overlay canvases above camera ones
    int sortingOrder = 0;  // the root canvas's sorting order
    int depth = 0;         // drawing order within the canvas, higher on top
    Vector2 screenPosition;
    Vector3 worldPosition;
    bool IsValid() const { return gameObject.IsAlive(); }
};

// What the event system knows about one pointer (a finger, or the mouse).
struct PointerEventData {
    static constexpr int kMousePointerId = -1;

    int pointerId = kMousePointerId;
    Vector2 position;       // screen pixels, bottom-left origin
    Vector2 delta;          // since the last frame
    Vector2 pressPosition;  // where the current press began
    Vector2 scrollDelta;
    double clickTime = -1;  // unscaled time of the last click
    int clickCount = 0;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    WeakRef<GameObject> pointerEnter;     // the object the pointer is over (the enter handler)
    WeakRef<GameObject> pointerPress;     // the object that took the press
    WeakRef<GameObject> rawPointerPress;  // the object under the pointer at the press
    WeakRef<GameObject> pointerDrag;      // the object that gets drag events
    std::vector<WeakRef<GameObject>> hovered;

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    bool pressed = false;  // the pointer is down

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }
    // The camera of the canvas hit at the press (nullptr for overlay canvases).
    const Camera* PressEventCamera() const;
    const Camera* EnterEventCamera() const;
};

}  // namespace Engine::UI
