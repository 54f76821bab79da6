#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tasks/Routine.h"

namespace Engine {

// Names one started routine of a runner; stays safe after the routine ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Runs routines for its owner. An owner keeps one as a member, so that its
// routines end with it, and calls StopAll when it is disabled. Every live
// runner is stepped once per frame by StepAll (the runtime's frame steps).
// Main thread only.
class RoutineRunner {
public:
    RoutineRunner();
    ~RoutineRunner();  // stops every routine
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first wait. An error it raises is
    // logged and ends it.
    RoutineHandle Start(Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;

    // Resumes every routine whose wait is over; each at most once per frame.
    void Step();
    // Steps every live runner, in the order they were made.
    static void StepAll();
    // Whether any runner has a routine that has not ended (a host drawing on demand keeps going).
    static bool AnyRunning();

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace Engine
