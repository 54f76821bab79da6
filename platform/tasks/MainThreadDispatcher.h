#pragma once

#include <functional>

namespace Engine {

// Continuations of file and network work come back to the main thread here.
// Post is safe from any thread; Drain runs on the main thread once per frame
// (the frame loop's early phase) and runs what was posted before it started.
class MainThreadDispatcher {
public:
    static void Post(std::function<void()> action);
    // Runs the queued actions in posting order; returns how many ran. An
    // action that throws is logged and the others still run; a Drain from
    // inside an action does nothing.
    static std::size_t Drain();
    // Marks the calling thread as the main thread (the first Drain does it too).
    static void BindToCurrentThread();
    static bool IsMainThread();
};

}  // namespace Engine
