/*
 * Turns a queue of per-frame input states into a stream of input events. The builder methods
 * append states to _frames and return the source for chaining; nothing is emitted until Poll takes
 * the front state and compares it with _current. A finger, button or key that the next state
 * leaves out counts as released, while the mouse position carries over. So the press and drag
 * builders end with a frame that no longer holds what they pressed.
 */
#include "platform/engine/input/ScriptedInputSource.h"

#include <algorithm>

namespace Engine {

void ScriptedInputSource::Poll(std::vector<InputEvent>& events) {
    // With the queue empty this stays a default state, so the comparison below produces the final
    // releases by itself.
    ScriptedFrame next;
    if (!_frames.empty()) {
        next = std::move(_frames.front());
        _frames.pop_front();
    }
    using T = InputEvent::Type;
    // Fingers that are gone now were lifted where they were last seen.
    for (const auto& old : _current.fingers) {
        if (old.canceled) continue;
        bool still =
            std::any_of(next.fingers.begin(), next.fingers.end(), [&](const auto& f) { return f.id == old.id; });
        if (!still) events.push_back({T::FingerUp, old.id, old.position, {}});
    }
    for (const auto& f : next.fingers) {
        auto old = std::find_if(_current.fingers.begin(), _current.fingers.end(),
                                [&](const auto& o) { return o.id == f.id && !o.canceled; });
        if (old == _current.fingers.end()) {
            // A finger already canceled on its first frame reports nothing, as it never went down.
            if (!f.canceled) events.push_back({T::FingerDown, f.id, f.position, {}});
        } else if (f.canceled) {
            events.push_back({T::FingerCancel, f.id, f.position, {}});
        } else if (!(old->position == f.position)) {
            events.push_back({T::FingerMove, f.id, f.position, {}});
        }
    }
    Vector2 mouse = next.mouse.value_or(_current.mouse.value_or(Vector2{}));
    // The first known position is sent even when it is the origin; after that, only a change is.
    if (next.mouse && (!_current.mouse || !(*_current.mouse == *next.mouse)))
        events.push_back({T::MouseMove, 0, mouse, {}});
    // Without this, an idle frame would forget the mouse, and a later button or wheel event
    // without a position would land at the origin.
    if (!next.mouse) next.mouse = _current.mouse;
    // Buttons come after the move because Input puts off a move that follows a press in the same
    // frame.
    for (int b = 0; b < Input::kMouseButtonCount; ++b) {
        auto i = static_cast<std::size_t>(b);
        if (next.buttons[i] != _current.buttons[i])
            events.push_back({next.buttons[i] ? T::MouseDown : T::MouseUp, b, mouse, {}});
    }
    // The wheel is an amount per frame, not a held state, so equal deltas in two frames give two
    // events.
    if (!(next.wheel == Vector2{})) events.push_back({T::Wheel, 0, mouse, next.wheel});
    auto holds = [](const std::vector<KeyCode>& keys, KeyCode key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    for (KeyCode key : _current.keys)
        if (!holds(next.keys, key)) events.push_back({T::KeyUp, static_cast<int>(key), {}, {}});
    for (KeyCode key : next.keys)
        if (!holds(_current.keys, key)) events.push_back({T::KeyDown, static_cast<int>(key), {}, {}});
    // A canceled finger is gone from then on.
    std::erase_if(next.fingers, [](const auto& f) { return f.canceled; });
    _current = std::move(next);
}

ScriptedInputSource& ScriptedInputSource::AddFrame(ScriptedFrame frame) {
    _frames.push_back(std::move(frame));
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Idle(int frames) {
    for (int i = 0; i < frames; ++i) _frames.emplace_back();
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Tap(Vector2 at, int holdFrames, int fingerId) {
    for (int i = 0; i < std::max(holdFrames, 1); ++i) {
        ScriptedFrame f;
        f.fingers.push_back({fingerId, at, false});
        _frames.push_back(f);
    }
    return Idle();
}

// Queues steps + 1 positions and an empty frame. With 4 steps from x = 0 to x = 100 the finger is
// at 0, 25, 50, 75 and 100, then is lifted at 100. Raising steps to at least 1 avoids dividing by
// zero.
ScriptedInputSource& ScriptedInputSource::Drag(Vector2 from, Vector2 to, int steps, int fingerId) {
    steps = std::max(steps, 1);
    for (int i = 0; i <= steps; ++i) {
        ScriptedFrame f;
        f.fingers.push_back(
            {fingerId, Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), false});
        _frames.push_back(f);
    }
    return Idle();
}

ScriptedInputSource& ScriptedInputSource::Click(Vector2 at, int holdFrames) {
    for (int i = 0; i < std::max(holdFrames, 1); ++i) {
        ScriptedFrame f;
        f.mouse = at;
        f.buttons[0] = true;
        _frames.push_back(f);
    }
    ScriptedFrame release;
    // Repeating the point means the release comes without a move event.
    release.mouse = at;
    _frames.push_back(release);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::MouseDrag(Vector2 from, Vector2 to, int steps, int button,
                                                    std::vector<KeyCode> keys) {
    steps = std::max(steps, 1);
    // Keeps the index inside the array: button 5 becomes 2, and -1 becomes 0.
    const auto b = static_cast<std::size_t>(std::clamp(button, 0, Input::kMouseButtonCount - 1));
    for (int i = 0; i <= steps; ++i) {
        ScriptedFrame f;
        f.mouse = Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        f.buttons[b] = true;
        f.keys = keys;
        _frames.push_back(f);
    }
    // Lists neither button nor keys, so both come up in the same Poll, the button first.
    ScriptedFrame release;
    release.mouse = to;
    _frames.push_back(release);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::PressKey(KeyCode key, int holdFrames) {
    for (int i = 0; i < std::max(holdFrames, 1); ++i) {
        ScriptedFrame f;
        f.keys.push_back(key);
        _frames.push_back(f);
    }
    return Idle();
}

// Needs no closing frame, since the wheel has nothing to release.
ScriptedInputSource& ScriptedInputSource::Scroll(Vector2 at, Vector2 delta) {
    ScriptedFrame f;
    f.mouse = at;
    f.wheel = delta;
    _frames.push_back(f);
    return *this;
}

}  // namespace Engine
