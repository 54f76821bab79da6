/*
 * Keeps the process-wide application state and announces focus and pause changes to subscribers.
 */
#include "platform/engine/app/Application.h"

namespace Engine {

Application::AppState& Application::State() {
    static auto* state = new AppState();
    return *state;
}

void Application::SetFocused(bool focused) {
    auto& s = State();
    if (s.focused == focused) return;
    // Stored before the event is raised, so handlers reading IsFocused see the new value.
    s.focused = focused;
    s.focusChanged.Invoke(focused);
}

void Application::SetPaused(bool paused) {
    auto& s = State();
    if (s.paused == paused) return;
    s.paused = paused;
    s.pauseChanged.Invoke(paused);
}

}  // namespace Engine
