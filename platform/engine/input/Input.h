#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/scene/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as seen in the current frame. Positions are screen pixels with
// the origin at the bottom-left and y growing upwards.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame; zero on Began
};

// Keys by what they mean on the keyboard's layout (the letter or symbol printed on them).
enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Plus,  // '+', also the '=' key that carries it
    Minus,
    KeypadPlus,
    KeypadMinus,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    BackQuote,  // '`', the developer console's key
    Count  // not a key: the number of codes
};

// A raw pointer or key happening, in the order the platform reported it.
struct InputEvent {
    enum class Type {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        KeyDown,
        KeyUp
    };
    Type type = Type::MouseMove;
    int id = 0;          // finger id, mouse button (0 left, 1 right, 2 middle) or KeyCode
    Vector2 position;    // screen pixels, bottom-left origin
    Vector2 wheelDelta;  // Wheel only: x right, y away from the user
};

// Where a frame's pointer events come from: SDL in the app, a script in tests.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Appends every event that happened since the last call.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
    // Dots per inch of the screen, or 0 when unknown.
    virtual float Dpi() const { return 0.0f; }
};

// The frame's pointer and key state, polled by everything that reads input. Update
// runs once at the start of every frame (the app shell's early-update step).
// A press and release that both land between two frames are spread over two
// frames, so that every press is seen down for at least one frame (keys too).
// Main thread only.
class Input {
public:
    static constexpr float kDefaultDpi = 96.0f;
    static constexpr int kMouseButtonCount = 3;
    static constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

    static int touchCount() { return static_cast<int>(State().touches.size()); }
    // The i-th touch, in the order the fingers went down. Out of range gives a default touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches() { return State().touches; }

    static Vector2 mousePosition() { return State().mousePosition; }
    static Vector2 mouseScrollDelta() { return State().wheel; }
    static bool mousePresent() { return State().mouseSeen; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Keys: held now, went down this frame, came up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // A key press taken by one reader: true once for a key that went down this frame,
    // after which GetKeyDown and ConsumeKeyDown answer false for it until the next press.
    // So the topmost of several readers (a popup over a screen, both closing on Escape)
    // handles it alone, as long as readers ask topmost first.
    static bool ConsumeKeyDown(KeyCode key);
    // Any key pressed or released this frame, for hosts that draw only on change.
    static bool AnyKeyChange();

    // The screen's dots per inch, the only place the engine keeps it: what the
    // source reports, else the override, else kDefaultDpi.
    static float dpi();
    static void SetDpiOverride(float dpi) { State().dpiOverride = dpi; }

    static void SetSource(std::shared_ptr<IInputSource> source) { State().source = std::move(source); }
    static const std::shared_ptr<IInputSource>& GetSource() { return State().source; }

    // Advances to the next frame: reads the source and derives phases and button edges.
    static void Update();
    // Forgets every touch, button and pending event (tests, scene changes).
    static void Reset();

private:
    struct InputState {
        std::shared_ptr<IInputSource> source;
        std::vector<Touch> touches;
        std::vector<InputEvent> deferred;
        std::vector<InputEvent> scratch;
        Vector2 mousePosition;
        Vector2 wheel;
        std::array<bool, kMouseButtonCount> held{};
        std::array<bool, kMouseButtonCount> down{};
        std::array<bool, kMouseButtonCount> up{};
        std::array<bool, kKeyCount> keyHeld{};
        std::array<bool, kKeyCount> keyDown{};
        std::array<bool, kKeyCount> keyUp{};
        float dpiOverride = 0.0f;
        bool mouseSeen = false;
    };
    static InputState& State();
    static void Apply(InputState& s, const std::vector<InputEvent>& events);
};

}  // namespace Engine
