#pragma once

#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "platform/engine/input/Input.h"

namespace Engine {

// The pointer state of one scripted frame: which fingers are down and where,
// the mouse position and buttons, and the wheel turned during the frame.
struct ScriptedFrame {
    struct Finger {
        int id = 0;
        Vector2 position;
        bool canceled = false;  // the platform took the finger away (reported Canceled)
    };
    std::vector<Finger> fingers;
    std::optional<Vector2> mouse;  // unset: the mouse stays where it was
    std::array<bool, Input::kMouseButtonCount> buttons{};
    Vector2 wheel;
    std::vector<KeyCode> keys;  // held during the frame
};

// Replays per-frame states for tests: each Poll turns the next frame into the
// events that lead from the previous state to it. When the script runs out,
// every finger, button and key is released and the source stays idle.
class ScriptedInputSource final : public IInputSource {
public:
    void Poll(std::vector<InputEvent>& events) override;
    float Dpi() const override { return _dpi; }
    void SetDpi(float dpi) { _dpi = dpi; }

    ScriptedInputSource& AddFrame(ScriptedFrame frame);
    // n frames with nothing down.
    ScriptedInputSource& Idle(int frames = 1);
    // One finger down at `at` for `holdFrames` frames, then lifted.
    ScriptedInputSource& Tap(Vector2 at, int holdFrames = 1, int fingerId = 0);
    // One finger down at `from`, moved in `steps` equal frames to `to`, then lifted.
    ScriptedInputSource& Drag(Vector2 from, Vector2 to, int steps, int fingerId = 0);
    // The left mouse button pressed at `at` for `holdFrames` frames, then released.
    ScriptedInputSource& Click(Vector2 at, int holdFrames = 1);
    // A mouse button (0 left, 1 right, 2 middle) pressed at `from`, moved to `to` in `steps`
    // frames, then released; `keys` are held all the while (Space for a pan, say).
    ScriptedInputSource& MouseDrag(Vector2 from, Vector2 to, int steps, int button = 0, std::vector<KeyCode> keys = {});
    // A key held for `holdFrames` frames, then released.
    ScriptedInputSource& PressKey(KeyCode key, int holdFrames = 1);
    // The mouse at `at` with the wheel turned by `delta` during one frame.
    ScriptedInputSource& Scroll(Vector2 at, Vector2 delta);

    std::size_t RemainingFrames() const { return _frames.size(); }
    bool IsFinished() const { return _frames.empty(); }

private:
    std::deque<ScriptedFrame> _frames;
    ScriptedFrame _current;
    float _dpi = 0.0f;
};

}  // namespace Engine
