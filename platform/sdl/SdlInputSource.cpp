/*
 * Turns SDL events into the engine's input events. The event watch hands each event to
 * HandleEvent, which converts it and queues the result; Poll later moves the queue to the caller.
 * Held buttons, keys and fingers are tracked alongside, so that losing the focus or going to the
 * background can end them with made-up release events. One mutex guards the queue, the held state
 * and the last window, because SDL may call a watch on whichever thread adds the event.
 */
#include "platform/sdl/SdlInputSource.h"

#include <algorithm>

namespace Engine {
namespace {

struct WindowMetrics {
    float pixelWidth = 0, pixelHeight = 0;  // drawable size
    float scaleX = 1, scaleY = 1;           // drawable pixels per window point
};

// Mouse positions arrive in window points but are reported in drawable pixels: a 540-point window
// with a 1080-pixel drawable has scaleX 2. A null window gives size 0 and scale 1.
WindowMetrics Metrics(SDL_Window* window) {
    WindowMetrics m;
    if (!window) return m;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
#if SDL_VERSION_ATLEAST(2, 26, 0)
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
#else
    SDL_GL_GetDrawableSize(window, &pw, &ph);
#endif
    // With no usable pixel size, points are taken as pixels, which makes the scale 1.
    if (pw <= 0 || ph <= 0) {
        pw = w;
        ph = h;
    }
    m.pixelWidth = static_cast<float>(pw);
    m.pixelHeight = static_cast<float>(ph);
    if (w > 0 && h > 0) {
        m.scaleX = static_cast<float>(pw) / static_cast<float>(w);
        m.scaleY = static_cast<float>(ph) / static_cast<float>(h);
    }
    return m;
}

// The centre of the pointed-at pixel, flipped so that y grows upwards.
Vector2 FromWindowPoint(SDL_Window* window, float x, float y) {
    auto m = Metrics(window);
    // In a 960-point window with a 1920-pixel drawable, the top row y = 0 becomes 1920 - 0.5 * 2 =
    // 1919.
    return {(x + 0.5f) * m.scaleX, m.pixelHeight - (y + 0.5f) * m.scaleY};
}

Vector2 FromNormalized(SDL_Window* window, float x, float y) {
    auto m = Metrics(window);
    return {x * m.pixelWidth, (1.0f - y) * m.pixelHeight};
}

// SDL numbers the middle button before the right one; here right is 1 and middle 2. Other buttons
// give -1, which HandleEvent drops.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Letters and digits are mapped by their distance from the first one, so KeyCode must keep A to Z
// and Digit0 to Digit9 consecutive and in order: SDLK_c is A + 2. Keys without a mapping give None
// and are dropped by HandleEvent.
KeyCode KeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + static_cast<int>(key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + static_cast<int>(key - SDLK_0));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_PLUS:
        case SDLK_EQUALS:  // '+' shares the key with '=' on most layouts
            return KeyCode::Plus;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

int FingerKey(SDL_FingerID id) {
    // Finger ids are 64-bit; touches carry int ids. Fold them.
    auto v = static_cast<Uint64>(id);
    // The upper half is mixed into the lower and the sign bit cleared, so the id is not negative:
    // 0x100000002 gives 2 ^ 1 = 3. Small ids stay as they are, but two different 64-bit ids can
    // fold to the same int.
    return static_cast<int>((v ^ (v >> 32)) & 0x7FFFFFFF);
}

}  // namespace

SdlInputSource::SdlInputSource() {
    SDL_AddEventWatch(&SdlInputSource::Watch, this);
}

SdlInputSource::~SdlInputSource() {
    // SDL holds a raw pointer to this object, so the watch has to go before the object does.
    SDL_DelEventWatch(&SdlInputSource::Watch, this);
}

int SdlInputSource::Watch(void* self, SDL_Event* event) {
    static_cast<SdlInputSource*>(self)->HandleEvent(*event);
    // SDL ignores the result of an event watch; the event still reaches the app's own loop.
    return 0;
}

// Appends in arrival order and leaves what `events` already holds in place.
void SdlInputSource::Poll(std::vector<InputEvent>& events) {
    std::lock_guard lock(_mutex);
    events.insert(events.end(), _queue.begin(), _queue.end());
    _queue.clear();
}

float SdlInputSource::Dpi() const {
    int display = 0;
    {
        std::lock_guard lock(_mutex);
        // Uses the display of the window that last had pointer input, or display 0 when there is
        // none or SDL cannot tell. The lock covers just this lookup.
        if (SDL_Window* window = SDL_GetWindowFromID(_lastWindow))
            display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    }
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0) return 0.0f;
    // Falls back to the horizontal value when the diagonal one is missing; 0 means unknown.
    return ddpi > 0 ? ddpi : hdpi;
}

// The caller must hold _mutex, as HandleEvent does. It is not recursive, so locking again here
// would hang.
void SdlInputSource::Push(const InputEvent& e) {
    _queue.push_back(e);
}

// Ends what is still held, with _mutex already taken by HandleEvent. These events carry no real
// position, just the default one.
void SdlInputSource::CancelAll() {
    for (int id : _activeFingers) Push({InputEvent::Type::FingerCancel, id, {}, {}});
    _activeFingers.clear();
    // Bit b of _heldButtons stands for button b: left and middle held make 1 + 4 = 5, which sends
    // MouseUp for 0 and 2.
    for (int b = 0; b < Input::kMouseButtonCount; ++b)
        if (_heldButtons & (1 << b)) Push({InputEvent::Type::MouseUp, b, {}, {}});
    _heldButtons = 0;
    // Keys released while another window has the focus never reach us.
    for (int key : _heldKeys) Push({InputEvent::Type::KeyUp, key, {}, {}});
    _heldKeys.clear();
}

void SdlInputSource::HandleEvent(const SDL_Event& event) {
    std::lock_guard lock(_mutex);
    using T = InputEvent::Type;
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            // Remembered for Dpi and for finger events that name no window.
            _lastWindow = event.motion.windowID;
            SDL_Window* w = SDL_GetWindowFromID(event.motion.windowID);
            Push({T::MouseMove,
                  0,
                  FromWindowPoint(w, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
                  {}});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = ButtonIndex(event.button.button);
            if (b < 0) break;
            _lastWindow = event.button.windowID;
            SDL_Window* w = SDL_GetWindowFromID(event.button.windowID);
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
                _heldButtons |= 1 << b;
            } else {
                _heldButtons &= ~(1 << b);
            }
            Push({down ? T::MouseDown : T::MouseUp,
                  b,
                  FromWindowPoint(w, static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                  {}});
            break;
        }
        case SDL_MOUSEWHEEL: {
            float x = event.wheel.preciseX, y = event.wheel.preciseY;
            // A flipped wheel reports reversed signs, so they are turned back to give one
            // direction on all systems.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                x = -x;
                y = -y;
            }
            Push({T::Wheel, 0, {}, {x, y}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse, which we read directly
            auto kind = SDL_GetTouchDeviceType(f.touchId);
            // Trackpad fingers do not point at a place on the screen; their movement already
            // arrives as mouse events.
            if (kind == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || kind == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) break;
            SDL_Window* w = SDL_GetWindowFromID(f.windowID);
            // The touch may name no known window, and the position needs one for its size, so the
            // last used window is tried, then the one with keyboard or mouse focus.
            if (!w) w = SDL_GetWindowFromID(_lastWindow);
            if (!w) w = SDL_GetKeyboardFocus();
            if (!w) w = SDL_GetMouseFocus();
            if (w) _lastWindow = SDL_GetWindowID(w);
            int id = FingerKey(f.fingerId);
            Vector2 p = FromNormalized(w, f.x, f.y);
            if (event.type == SDL_FINGERDOWN) {
                // A repeated down adds no second entry, so CancelAll sends one cancel per finger.
                if (std::find(_activeFingers.begin(), _activeFingers.end(), id) == _activeFingers.end())
                    _activeFingers.push_back(id);
                Push({T::FingerDown, id, p, {}});
            } else if (event.type == SDL_FINGERMOTION) {
                Push({T::FingerMove, id, p, {}});
            } else {
                std::erase(_activeFingers, id);
                Push({T::FingerUp, id, p, {}});
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) break;  // held keys are read as held, not as many presses
            const int key = static_cast<int>(KeyOf(event.key.keysym.sym));
            if (key == static_cast<int>(KeyCode::None)) break;
            if (event.type == SDL_KEYDOWN) {
                // Held keys are listed once, though a second KEYDOWN without the repeat flag is
                // still reported.
                if (std::find(_heldKeys.begin(), _heldKeys.end(), key) == _heldKeys.end()) _heldKeys.push_back(key);
                Push({T::KeyDown, key, {}, {}});
            } else {
                std::erase(_heldKeys, key);
                Push({T::KeyUp, key, {}, {}});
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // The matching releases may go to another window, so without this buttons and keys
            // would stay held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            CancelAll();
            break;
        default:
            break;
    }
}

}  // namespace Engine
