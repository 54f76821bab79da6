#include "platform/engine/input/Input.h"

#include <algorithm>

#include "platform/engine/core/FrameRequests.h"

namespace Engine {
namespace {

bool ValidButton(int button) {
    return button >= 0 && button < Input::kMouseButtonCount;
}

bool ValidKey(int key) {
    return key > static_cast<int>(KeyCode::None) && key < Input::kKeyCount;
}

std::size_t KeyIndex(KeyCode key) {
    return static_cast<std::size_t>(key);
}

}  // namespace

Input::InputState& Input::State() {
    static InputState state;
    return state;
}

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(int button) {
    return ValidButton(button) && State().held[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && State().down[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && State().up[static_cast<std::size_t>(button)];
}

bool Input::GetKey(KeyCode key) {
    return ValidKey(static_cast<int>(key)) && State().keyHeld[KeyIndex(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(static_cast<int>(key)) && State().keyDown[KeyIndex(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(static_cast<int>(key)) && State().keyUp[KeyIndex(key)];
}
bool Input::ConsumeKeyDown(KeyCode key) {
    if (!GetKeyDown(key)) return false;
    State().keyDown[KeyIndex(key)] = false;
    return true;
}
bool Input::AnyKeyChange() {
    const auto& s = State();
    for (int k = 0; k < kKeyCount; ++k)
        if (s.keyDown[static_cast<std::size_t>(k)] || s.keyUp[static_cast<std::size_t>(k)]) return true;
    return false;
}

float Input::dpi() {
    auto& s = State();
    if (s.source) {
        float reported = s.source->Dpi();
        // Some displays report nonsense (0, 1, or tens of thousands); fall back then.
        if (reported >= 50.0f && reported <= 1200.0f) return reported;
    }
    return s.dpiOverride > 0.0f ? s.dpiOverride : kDefaultDpi;
}

void Input::Reset() {
    auto& s = State();
    s.touches.clear();
    s.deferred.clear();
    s.mousePosition = {};
    s.wheel = {};
    s.held = {};
    s.down = {};
    s.up = {};
    s.keyHeld = {};
    s.keyDown = {};
    s.keyUp = {};
    s.mouseSeen = false;
}

void Input::Update() {
    auto& s = State();
    // Touches that ended last frame are gone now; the rest start the frame still.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.down = {};
    s.up = {};
    s.keyDown = {};
    s.keyUp = {};
    s.wheel = {};

    s.scratch.clear();
    s.scratch.swap(s.deferred);
    if (s.source) s.source->Poll(s.scratch);
    // Input is drawn the frame it arrives, from any source (scripted ones included).
    if (!s.scratch.empty()) FrameRequests::Request();
    Apply(s, s.scratch);
}

void Input::Apply(InputState& s, const std::vector<InputEvent>& events) {
    std::vector<int> deferredFingers;
    std::array<bool, kMouseButtonCount> deferredButtons{};
    std::array<bool, kKeyCount> deferredKeys{};
    bool deferredMouse = false;  // a mouse event waits for the next frame: the later ones wait too, in order
    std::vector<Vector2> startPositions(s.touches.size());
    for (std::size_t i = 0; i < s.touches.size(); ++i) startPositions[i] = s.touches[i].position;

    auto find = [&](int id) -> Touch* {
        for (auto& t : s.touches)
            if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
        return nullptr;
    };
    auto deferFinger = [&](const InputEvent& e) {
        if (std::find(deferredFingers.begin(), deferredFingers.end(), e.id) == deferredFingers.end())
            deferredFingers.push_back(e.id);
        s.deferred.push_back(e);
    };

    for (const auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::FingerDown:
            case InputEvent::Type::FingerMove:
            case InputEvent::Type::FingerUp:
            case InputEvent::Type::FingerCancel: {
                if (std::find(deferredFingers.begin(), deferredFingers.end(), e.id) != deferredFingers.end()) {
                    s.deferred.push_back(e);
                    break;
                }
                Touch* t = find(e.id);
                if (e.type == InputEvent::Type::FingerDown) {
                    if (t) {
                        // A repeated down without an up: the platform lost the up; treat as motion.
                        t->position = e.position;
                        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                    } else if (std::any_of(s.touches.begin(), s.touches.end(),
                                           [&](const Touch& x) { return x.fingerId == e.id; })) {
                        // The same finger ended this frame and is down again: next frame.
                        deferFinger(e);
                    } else {
                        s.touches.push_back({e.id, TouchPhase::Began, e.position, {}});
                        startPositions.push_back(e.position);
                    }
                } else if (!t) {
                    break;  // motion or release of a finger we never saw go down
                } else if (e.type == InputEvent::Type::FingerMove) {
                    if (t->phase == TouchPhase::Began) {
                        // A touch begins where the finger went down: a quick stroke's first
                        // step shows next frame, so its first cell is the pressed one.
                        deferFinger(e);
                        break;
                    }
                    t->position = e.position;
                    t->phase = TouchPhase::Moved;
                } else if (t->phase == TouchPhase::Began) {
                    deferFinger(e);  // keep a quick tap down for this whole frame
                } else {
                    t->position = e.position;
                    t->phase = e.type == InputEvent::Type::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            }
            case InputEvent::Type::MouseMove:
                // A button pressed this frame is pressed where it went down; the motion after it shows next frame.
                if (deferredMouse || std::any_of(s.down.begin(), s.down.end(), [](bool d) { return d; })) {
                    deferredMouse = true;
                    s.deferred.push_back(e);
                    break;
                }
                s.mousePosition = e.position;
                s.mouseSeen = true;
                break;
            case InputEvent::Type::MouseDown:
            case InputEvent::Type::MouseUp: {
                if (!ValidButton(e.id)) break;
                auto b = static_cast<std::size_t>(e.id);
                bool pressing = e.type == InputEvent::Type::MouseDown;
                if (deferredMouse || deferredButtons[b] || s.down[b] || s.up[b]) {
                    // This button already changed this frame: show the next change next frame.
                    deferredButtons[b] = true;
                    deferredMouse = true;
                    s.deferred.push_back(e);
                    break;
                }
                s.mousePosition = e.position;
                s.mouseSeen = true;
                if (pressing == s.held[b]) break;  // no change
                s.held[b] = pressing;
                (pressing ? s.down : s.up)[b] = true;
                break;
            }
            case InputEvent::Type::Wheel:
                s.wheel += e.wheelDelta;
                break;
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp: {
                if (!ValidKey(e.id)) break;
                auto k = static_cast<std::size_t>(e.id);
                bool pressing = e.type == InputEvent::Type::KeyDown;
                if (deferredKeys[k] || s.keyDown[k] || s.keyUp[k]) {
                    // This key already changed this frame: show the next change next frame.
                    deferredKeys[k] = true;
                    s.deferred.push_back(e);
                    break;
                }
                if (pressing == s.keyHeld[k]) break;  // a repeat, or an up never pressed
                s.keyHeld[k] = pressing;
                (pressing ? s.keyDown : s.keyUp)[k] = true;
                break;
            }
        }
    }

    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        auto& t = s.touches[i];
        if (t.phase == TouchPhase::Began) continue;
        t.deltaPosition = t.position - startPositions[i];
        if (t.phase == TouchPhase::Moved && t.deltaPosition == Vector2{}) t.phase = TouchPhase::Stationary;
    }
}

}  // namespace Engine
