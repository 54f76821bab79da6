#pragma once

#include <SDL.h>

#include <mutex>
#include <vector>

#include "platform/engine/input/Input.h"

namespace Engine {

// Feeds Input from SDL's mouse, finger, wheel and key events (key repeats dropped). It watches SDL's
// event queue itself (an event watch), so the app shell's own event loop is
// untouched. Positions become window pixels of the drawable, origin at the
// bottom-left, y up. Fingers from indirect devices (trackpads) are left to
// the mouse; mouse events SDL synthesises from touches are kept, so code that
// only reads the mouse also works on a touch screen.
class SdlInputSource final : public IInputSource {
public:
    SdlInputSource();
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void Poll(std::vector<InputEvent>& events) override;
    float Dpi() const override;

    // Converts one SDL event; exposed for tests and for shells without an event watch.
    void HandleEvent(const SDL_Event& event);

private:
    static int Watch(void* self, SDL_Event* event);
    void Push(const InputEvent& e);
    void CancelAll();

    mutable std::mutex _mutex;
    std::vector<InputEvent> _queue;
    std::vector<int> _activeFingers;
    int _heldButtons = 0;
    std::vector<int> _heldKeys;  // KeyCode values
    Uint32 _lastWindow = 0;
};

}  // namespace Engine
