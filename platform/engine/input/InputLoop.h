#pragma once

#include "platform/engine/ui/events/EventSystem.h"

namespace Engine {

// Puts input into the frame loop, at the front of the early-update phase:
//   InputStep        - Input::Update (this frame's touches, mouse and wheel)
//   EventSystemStep  - UI::EventSystem::Current().Process (UI pointer events)
// so that everything running later in the frame sees the same input.
// Installing again does not add the steps twice.
class InputLoop {
public:
    static void Install();
    static void Uninstall();
    static bool IsInstalled();

    // Both steps, for tests and shells that run their own loop.
    static void Step();
    // The event system's view of Input's current frame.
    static UI::PointerFrame BuildPointerFrame();
};

}  // namespace Engine
