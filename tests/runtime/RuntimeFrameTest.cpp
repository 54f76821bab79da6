/*
 * Checks how the parts of the runtime work together in one real frame: posted actions,
 * subscriptions, routines, game updates and tweens. The fixture clears the shared services and
 * installs the runtime steps into a fresh frame loop; each test then advances whole frames on the
 * manual clock. One test looks at the loop tree itself, one at the order of work within a frame,
 * and one at exact values over several frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tween/TweenManager.h"
#include "tests/runtime/LoopTestSupport.h"

namespace {

using Platform::Ease;
using Platform::Observable;
using Platform::TweenManager;
using RuntimeTests::PhaseChildren;

class RuntimeFrameTest : public RuntimeTests::LoopFixture {
protected:
    void SetUp() override {
        // The base set-up restores the default frame loop, so it has to come before the install
        // below, or the steps would be wiped out again.
        LoopFixture::SetUp();
        Observable::ResetForTesting();
        TweenManager::Shared().KillAll();
        Engine::MainThreadDispatcher::BindToCurrentThread();
        // Runs whatever an earlier test left in the queue, so it cannot show up in this test's
        // frames.
        Engine::MainThreadDispatcher::Drain();
        Engine::RuntimeLoop::Install();
    }
    void TearDown() override {
        TweenManager::Shared().KillAll();
        Observable::ResetForTesting();
        LoopFixture::TearDown();
    }
};

TEST_F(RuntimeFrameTest, InstallPutsEachStepAtTheFrontOfItsPhaseOnce) {
    using namespace Engine::PlayerLoopPhase;
    auto handle = MetaEngine::Loops::Update().Start([] {});
    // The Update phase now also holds a loop system. A repeated install must neither duplicate the
    // runtime steps nor place them behind it.
    Engine::RuntimeLoop::Install();  // again, after a loop system attached
    EXPECT_TRUE(Engine::RuntimeLoop::IsInstalled());
    EXPECT_EQ(PhaseChildren<EarlyUpdate>().size(), 1u);
    auto update = PhaseChildren<Update>();
    // Two runtime steps plus the loop system, which has to stay last.
    ASSERT_EQ(update.size(), 3u);
    EXPECT_EQ(update.back(), std::type_index(typeid(MetaEngine::LoopSystem<Update>)));
    EXPECT_EQ(PhaseChildren<PreLateUpdate>().size(), 1u);
    Engine::RuntimeLoop::Uninstall();
    EXPECT_FALSE(Engine::RuntimeLoop::IsInstalled());
    // Uninstalling takes out only the runtime's own nodes; the loop system stays attached.
    EXPECT_EQ(PhaseChildren<Update>().size(), 1u);
}

TEST_F(RuntimeFrameTest, EachFrameDrainsFirstThenTimersAndRoutinesThenGameUpdatesThenTweens) {
    std::string trace;
    // Ten seconds long, so it is still running during the single frame tested. The parts are
    // registered in a different order from the expected one, with the tween first and the post
    // last, so the order must come from the frame loop.
    TweenManager::Shared().FromTo<float>([&](float) { trace += "tween "; }, 0.0f, 1.0f, 10.0f);
    auto update = MetaEngine::Loops::Update().Start([&] { trace += "update "; });
    auto every = Observable::EveryUpdate([&] { trace += "rx "; });
    Engine::RoutineRunner runner;
    auto routine = [&]() -> Engine::Routine {
        while (true) {
            co_await Engine::NextFrame{};
            trace += "routine ";
        }
    };
    runner.Start(routine());
    Engine::MainThreadDispatcher::Post([&] { trace += "posted "; });
    Frame();
    EXPECT_EQ(trace, "posted rx routine update tween ");
}

// The manual clock through a sequence and a timer, checked at exact times.
TEST_F(RuntimeFrameTest, ASequenceAndATimerHitTheirValuesAtExactTimes) {
    struct Vec2 {
        float x = 0, y = 0;
    };
    Vec2 position{0, 0};
    float alpha = 1.0f;
    std::vector<std::string> events;
    auto& tweens = TweenManager::Shared();
    auto sequence = tweens.CreateSequence();
    // The first move runs from 0 to 1 s and the gap lasts until 1.5 s. The fade runs from 1.5 to 2
    // s, the joined move back from 1.5 to 2.5 s, and the callback sits at 2.5 s.
    sequence->Append(tweens.To(&position, Vec2{100, 50}, 1.0f)->SetEase(Ease::Linear))
        ->AppendInterval(0.5f)
        ->Append(tweens.To(&alpha, 0.0f, 0.5f)->SetEase(Ease::InQuad))
        ->Join(tweens.To(&position, Vec2{0, 0}, 1.0f)->SetEase(Ease::OutQuad))
        ->AppendCallback([&] { events.push_back("sequence@" + std::to_string(Engine::Time::frameCount())); });
    EXPECT_FLOAT_EQ(sequence->Duration(), 2.5f);
    auto timer =
        Observable::Timer(1.25, [&] { events.push_back("timer@" + std::to_string(Engine::Time::frameCount())); });

    struct Expect {
        double time;
        float x, y, alpha;
    };
    // At 1.75 s the move back is a quarter through: OutQuad gives 1 - 0.75 * 0.75 = 0.4375, so x
    // is 56.25. The fade is halfway: InQuad gives 0.25, so alpha is 0.75.
    const Expect expected[] = {
        {0.25, 25, 12.5f, 1},
        {0.5, 50, 25, 1},
        {1.0, 100, 50, 1},
        {1.25, 100, 50, 1},
        {1.5, 100, 50, 1},
        {1.75, 100 - 100 * 0.4375f, 50 - 50 * 0.4375f, 0.75f},
        {2.0, 100 - 100 * 0.75f, 50 - 50 * 0.75f, 0.0f},
        {2.25, 100 - 100 * 0.9375f, 50 - 50 * 0.9375f, 0.0f},
        {2.5, 0, 0, 0},
    };
    // Every listed time is a multiple of the 0.25 s frame and exact in binary, so the clock lands
    // on it without overshooting.
    for (const auto& expect : expected) {
        while (Engine::Time::time() < expect.time) Frame(0.25);
        SCOPED_TRACE(expect.time);
        EXPECT_DOUBLE_EQ(Engine::Time::time(), expect.time);
        EXPECT_NEAR(position.x, expect.x, 1e-4f);
        EXPECT_NEAR(position.y, expect.y, 1e-4f);
        EXPECT_NEAR(alpha, expect.alpha, 1e-6f);
        if (expect.time < 1.25) {
            EXPECT_TRUE(events.empty());
        }
    }
    // 1.25 s is frame 5 and 2.5 s is frame 10.
    EXPECT_EQ(events, (std::vector<std::string>{"timer@5", "sequence@10"}));
    EXPECT_TRUE(sequence->IsComplete());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
