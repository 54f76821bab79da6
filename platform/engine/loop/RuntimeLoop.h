#pragma once

namespace Engine {

// Puts the runtime's own per-frame steps into the current frame loop, each at
// the front of its phase:
//   EarlyUpdate   - MainThreadDispatcher::Drain (continuations of worker jobs)
//   Update        - Platform::Observable::Update (every-frame streams, timers),
//                   then RoutineRunner::StepAll (routines)
//   PreLateUpdate - Platform::TweenManager::Shared().Update() (tweens)
// Call once at start-up, after any change to the loop's phases; calling it
// again does not add the steps twice. The main loop still calls
// Time::BeginFrame before every PlayerLoop::RunFrame.
class RuntimeLoop {
public:
    static void Install();
    static void Uninstall();
    static bool IsInstalled();
};

}  // namespace Engine
