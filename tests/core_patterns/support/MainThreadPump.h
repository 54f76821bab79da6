#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/net/WebRequest.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"

namespace TestSupport {

// Runs main-thread continuations until `done` holds or the time is up; true if it held.
inline bool PumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Engine::MainThreadDispatcher::Drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Lets every queued worker job finish and runs what they posted.
inline void Settle() {
    for (int i = 0; i < 3; ++i) {
        Platform::WebRequest::Workers().WaitIdle();
        Engine::TaskPool::Shared().WaitIdle();
        Engine::MainThreadDispatcher::Drain();
    }
}

}  // namespace TestSupport
