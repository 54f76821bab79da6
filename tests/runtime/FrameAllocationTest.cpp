/*
 * Proves that a frame allocates no memory once everything is running. It fills the loops with
 * callbacks, a behaviour, container services, streams, a routine and tweens, runs a few frames to
 * let buffers reach their size, then counts allocations over 300 more. Afterwards it checks that
 * each of those parts really did work, since an idle frame would pass for the wrong reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/di/Container.h"
#include "platform/engine/loop/LoopBehaviour.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tween/TweenManager.h"
#include "tests/runtime/AllocationCounter.h"
#include "tests/runtime/LoopTestSupport.h"

namespace {

using MetaEngine::Loops;

class Spinner : public MetaEngine::LoopBehaviour, public MetaEngine::IUpdateLoopElement {
public:
    void OnUpdate() override { ++turns; }
    int turns = 0;
};

class Ticker : public Platform::ITickable, public Platform::ILateTickable {
public:
    void Tick() override { ++ticks; }
    void LateTick() override { ++ticks; }
    int ticks = 0;
};

// Alternates between waiting a frame and waiting a time, so both kinds of wait are resumed during
// the measurement. It never ends, and the counter it points to must outlive the runner.
Engine::Routine Forever(std::int64_t* steps) {
    while (true) {
        co_await Engine::NextFrame{};
        ++*steps;
        co_await Engine::WaitSeconds(0.05);
        ++*steps;
    }
}

class FrameAllocationTest : public RuntimeTests::LoopFixture {
protected:
    // The tween manager is shared and the tweens loop without end on locals of the test body, so
    // they must be killed before another test runs a frame.
    void TearDown() override {
        Platform::TweenManager::Shared().KillAll();
        Platform::Observable::ResetForTesting();
        LoopFixture::TearDown();
    }
};

TEST_F(FrameAllocationTest, TheCounterSeesAllocations) {
    RuntimeTests::AllocationScope scope;
    auto box = std::make_unique<int>(1);
    std::vector<int> many(100);
    // One allocation for the int and one for the vector's 100 elements. Without this check, a zero
    // in the next test could simply mean that the counter is not working.
    EXPECT_EQ(scope.Count(), 2);
}

TEST_F(FrameAllocationTest, TheSteadyStateFrameAllocatesNothing) {
    Engine::MainThreadDispatcher::BindToCurrentThread();
    Engine::RuntimeLoop::Install();

    // Loop systems, well past their first growth, on every phase the game keeps.
    std::int64_t calls = 0;
    std::vector<Engine::DisposablePtr> handles;
    // 1200 is above the loop's starting capacity of 1000, so the array grows here and not while
    // allocations are counted.
    for (int i = 0; i < 1200; ++i) handles.push_back(Loops::Update().Start([&calls] { ++calls; }));
    handles.push_back(Loops::PreUpdate().Start([&calls] { ++calls; }));
    handles.push_back(Loops::PreLateUpdate().Start([&calls] { ++calls; }));
    handles.push_back(Loops::PostLateUpdate().Start([&calls] { ++calls; }));
    Spinner spinner;
    spinner.OnEnable();

    // Services ticked by the container.
    Platform::Container container;
    container.BindInterfacesAndSelf<Ticker>();
    container.Start();
    auto attached = container.AttachToFrameLoop();

    // Streams, routines and tweens that keep running.
    std::int64_t frames = 0, ticks = 0, changes = 0, steps = 0;
    int watched = 0;
    auto every = Platform::Observable::EveryUpdate([&] { ++frames; });
    auto interval = Platform::Observable::Interval(0.1, [&](std::int64_t) { ++ticks; });
    auto watch =
        Platform::Observable::ObserveEveryValueChanged<int>([&] { return watched; }, [&](const int&) { ++changes; });
    Engine::RoutineRunner runner;
    runner.Start(Forever(&steps));
    float a = 0.0f, b = 0.0f;
    auto& tweens = Platform::TweenManager::Shared();
    tweens.To(&a, 1.0f, 0.5f)->SetLoops(-1, Platform::LoopType::Yoyo);
    auto sequence = tweens.CreateSequence();
    sequence->Append(tweens.To(&b, 1.0f, 0.25f))->AppendCallback([] {})->Append(tweens.To(&b, 0.0f, 0.25f));
    sequence->SetLoops(-1);

    for (int i = 0; i < 5; ++i) Frame();  // warm up: first calls may size their buffers
    std::int64_t before = calls;
    RuntimeTests::AllocationScope scope;
    for (int i = 0; i < 300; ++i) {
        // Goes 0, 1, 2, 0 and so on, so the watched value differs from one frame to the next and
        // the change handler keeps running.
        watched = i % 3;
        Frame();
    }
    // Read before the checks, which may allocate themselves.
    std::int64_t allocations = scope.Count();
    EXPECT_EQ(allocations, 0) << "allocations in 300 frames";

    // 1200 update callbacks plus one each in three other phases make 1203 calls a frame; the
    // warm-up frames are left out through before.
    EXPECT_EQ(calls - before, 300 * 1203);
    EXPECT_GT(spinner.turns, 300);
    // Tick and LateTick both count, so 305 frames give 610.
    EXPECT_GT(container.Resolve<Ticker>()->ticks, 600);
    EXPECT_GT(frames, 300);
    EXPECT_GT(ticks, 40);
    EXPECT_GT(changes, 200);
    EXPECT_GT(steps, 100);
    EXPECT_TRUE(sequence->IsPlaying());
}

}  // namespace
