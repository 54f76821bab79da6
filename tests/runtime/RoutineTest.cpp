/*
 * Checks coroutine routines and the runner that owns and steps them. Starting a routine runs it at
 * once up to its first wait; after that, each step resumes the routines whose wait is over. Most
 * tests advance the manual clock and step one runner directly, while the last one goes through the
 * real frame loop. Frame numbers written into a trace show in which frame a routine went on, and a
 * counter of live guards shows when its coroutine frame was destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/tasks/RoutineRunner.h"
#include "tests/runtime/LoopTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::NextFrame;
using Engine::Routine;
using Engine::RoutineRunner;
using Engine::WaitSeconds;
using Engine::WaitUntil;

class RoutineTest : public RuntimeTests::LoopFixture {
protected:
    // A frame that steps only this test's runner.
    void Step(RoutineRunner& runner, double seconds = 0.25) {
        clock->Advance(seconds);
        Engine::Time::BeginFrame();
        runner.Step();
    }
    // A fixture member rather than a local, so it outlives the runners in the test bodies, whose
    // routines hold references to it.
    std::vector<std::string> trace;
};

// Counts live instances, to see that stopped routines release their locals.
struct Guard {
    explicit Guard(int* live) : live(live) { ++*live; }
    ~Guard() { --*live; }
    int* live;
};

// The coroutine keeps the reference to the trace across its waits, so the vector has to outlive
// the routine. The frame count is copied into the coroutine frame.
Routine Frames(std::vector<std::string>& trace, int frames) {
    trace.push_back("start");
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame{};
        trace.push_back("frame " + std::to_string(i) + " @" + std::to_string(Engine::Time::frameCount()));
    }
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameResumesOncePerFrame) {
    RoutineRunner runner;
    // The start runs the routine up to its first wait before returning, so "start" is already in
    // the trace.
    auto handle = runner.Start(Frames(trace, 2));
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(runner.IsRunning(handle));
    runner.Step();  // same frame: nothing
    EXPECT_EQ(trace.size(), 1u);
    Step(runner);
    // If a second step in the same frame resumed the routine, the trace would hold "frame 2 @1".
    runner.Step();  // stepped twice in one frame: still once
    Step(runner);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "frame 1 @1", "frame 2 @2"}));
    // A routine that has run off its end is no longer running and no longer counted.
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(runner.Count(), 0u);
}

// Cutting the text to four characters turns "0.500000" into "0.50".
Routine Timed(std::vector<std::string>& trace) {
    co_await WaitSeconds(0.5);
    trace.push_back("0.5 @" + std::to_string(Engine::Time::time()).substr(0, 4));
    co_await WaitSeconds(0.0);
    trace.push_back("zero @" + std::to_string(Engine::Time::time()).substr(0, 4));
}

TEST_F(RoutineTest, WaitSecondsFollowsGameTimeAndZeroWaitsOneFrame) {
    RoutineRunner runner;
    runner.Start(Timed(trace));
    Step(runner);
    EXPECT_TRUE(trace.empty());
    // Half of the 0.5 s wait is over here. The two paused steps add nothing, so it ends on the
    // fourth step, at game time 0.5.
    Engine::Time::SetTimeScale(0.0);  // paused: game time stands still
    Step(runner);
    Step(runner);
    EXPECT_TRUE(trace.empty());
    Engine::Time::SetTimeScale(1.0);
    Step(runner);
    EXPECT_EQ(trace, (std::vector<std::string>{"0.5 @0.50"}));
    // The zero wait began at 0.50 and ends one step later, at 0.75, not within the same step.
    Step(runner);
    EXPECT_EQ(trace, (std::vector<std::string>{"0.5 @0.50", "zero @0.75"}));
}

TEST_F(RoutineTest, ANamedPredicateThatOwnsStateSurvivesTheWait) {
    RoutineRunner runner;
    auto flag = std::make_shared<bool>(false);
    // The flag comes in as a parameter because parameters are copied into the coroutine frame,
    // while a lambda's captures stay in the closure object. The named predicate is a local of the
    // coroutine, so it too is still alive when a later frame checks it.
    auto routine = [&](std::shared_ptr<bool> owned) -> Routine {
        auto ready = [owned] { return *owned; };
        co_await WaitUntil(ready);
        trace.push_back("ready");
    };
    runner.Start(routine(flag));
    Step(runner);
    EXPECT_TRUE(trace.empty());
    *flag = true;
    Step(runner);
    EXPECT_EQ(trace, (std::vector<std::string>{"ready"}));
}

TEST_F(RoutineTest, WaitUntilGoesOnAtOnceWhenTrueElseChecksEveryFrame) {
    RoutineRunner runner;
    bool ready = true;
    auto routine = [&]() -> Routine {
        // The condition already holds, so the routine does not suspend and "first" appears before
        // Start returns.
        co_await WaitUntil([&] { return ready; });
        trace.push_back("first");
        ready = false;
        co_await WaitUntil([&] { return ready; });
        trace.push_back("second");
        // WaitWhile is the reverse: ready is still true when this is reached, so the routine waits
        // until the test sets it to false.
        co_await Engine::WaitWhile([&] { return ready; });
        trace.push_back("third");
    };
    runner.Start(routine());
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    Step(runner);
    Step(runner);
    EXPECT_EQ(trace.size(), 1u);
    ready = true;
    Step(runner);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    ready = false;
    Step(runner);
    EXPECT_EQ(trace.size(), 3u);
}

// Uses up two frames and then either finishes or throws, so both outcomes surface in a later frame
// than the start.
Routine Child(std::vector<std::string>& trace, bool fail) {
    trace.push_back("child");
    co_await NextFrame{};
    co_await NextFrame{};
    if (fail) throw std::runtime_error("child failed");
    trace.push_back("child done");
}

Routine Parent(std::vector<std::string>& trace) {
    co_await Child(trace, false);
    trace.push_back("parent after child @" + std::to_string(Engine::Time::frameCount()));
    try {
        // The exception is thrown two frames after this await began, yet it surfaces here as if
        // from an ordinary call.
        co_await Child(trace, true);
    } catch (const std::runtime_error& e) {
        trace.push_back(std::string("caught ") + e.what());
    }
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsToItsEndFirstAndItsErrorReachesTheAwaiter) {
    RoutineRunner runner;
    runner.Start(Parent(trace));
    // The first child ends in frame 2, and in that same frame the parent goes on and starts the
    // second child. That one throws in frame 4, which also ends the parent, so the fifth step has
    // nothing left to do.
    for (int i = 0; i < 5; ++i) Step(runner);
    EXPECT_EQ(trace, (std::vector<std::string>{"child", "child done", "parent after child @2", "child",
                                               "caught child failed"}));
    EXPECT_EQ(runner.Count(), 0u);
}

// Never ends by itself. The guard lives in the coroutine frame, so the counter drops only when the
// runner destroys that frame.
Routine Holding(int* live) {
    Guard guard(live);
    while (true) co_await NextFrame{};
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwnerOrWhenStopped) {
    int live = 0;
    auto owner = std::make_unique<RoutineRunner>();
    owner->Start(Holding(&live));
    auto second = owner->Start(Holding(&live));
    EXPECT_EQ(live, 2);
    owner->Stop(second);
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(owner->IsRunning(second));
    owner->StopAll();  // the owner was disabled
    EXPECT_EQ(live, 0);
    // A runner can take new routines after StopAll, and its destructor has to release them as
    // well.
    owner->Start(Holding(&live));
    owner.reset();  // the owner was destroyed
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDestroyItsOwnRunner) {
    int live = 0;
    auto runner = std::make_unique<RoutineRunner>();
    auto selfStop = [&]() -> Routine {
        Guard guard(&live);
        co_await NextFrame{};
        // A coroutine frame cannot be destroyed while its code is running. The stop therefore
        // takes effect at the next wait, where the routine is dropped and its guard released.
        runner->StopAll();
        trace.push_back("after stop");  // runs on until the routine next waits
        co_await NextFrame{};
        trace.push_back("never");
    };
    runner->Start(selfStop());
    Step(*runner);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"after stop"}));

    auto destroyOwner = [&]() -> Routine {
        Guard guard(&live);
        co_await NextFrame{};
        // Destroys the runner in the middle of its own step, so the stepping code must not touch
        // the runner after the routine gives control back.
        runner.reset();
        co_await NextFrame{};
    };
    runner->Start(destroyOwner());
    clock->Advance(0.25);
    Engine::Time::BeginFrame();
    // Stepping all runners, not just this one, checks that a runner may vanish during that walk.
    RoutineRunner::StepAll();
    EXPECT_FALSE(runner);
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, AnUncaughtErrorIsLoggedAndEndsOnlyThatRoutine) {
    TestSupport::LogCapture log;
    RoutineRunner runner;
    auto failing = [&]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("lost texture");
    };
    // Started before the healthy routine, so the error occurs before the other one is stepped in
    // that frame.
    runner.Start(failing());
    runner.Start(Frames(trace, 3));
    Step(runner);
    EXPECT_TRUE(log.Contains("[RoutineRunner] routine failed: lost texture"));
    EXPECT_EQ(runner.Count(), 1u);
    Step(runner);
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(RoutineTest, TheRuntimeLoopStepsEveryRunnerOncePerFrame) {
    // The fixture resets the frame loop, so the runner step has to be installed before Frame can
    // drive any routine.
    Engine::RuntimeLoop::Install();
    RoutineRunner a, b;
    std::vector<std::string> other;
    a.Start(Frames(trace, 5));
    b.Start(Frames(other, 5));
    std::unique_ptr<RoutineRunner> late;
    std::vector<std::string> lateTrace;
    auto maker = [&]() -> Routine {
        co_await NextFrame{};
        // This runner is created while frame 1 is stepping runners. Its routine begins at once but
        // must not pass its first wait until frame 2.
        late = std::make_unique<RoutineRunner>();
        late->Start(Frames(lateTrace, 5));
    };
    a.Start(maker());
    Frame();
    Frame();
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(other.size(), 3u);
    EXPECT_EQ(lateTrace, (std::vector<std::string>{"start", "frame 1 @2"}));
}

}  // namespace
