/*
 * Checks the frame loop and the clock that drives it. One test adds marker steps to a copy of the
 * default loop and reads the order from a string; the other moves a manual clock and reads the
 * frame times.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"

namespace {

struct StepMarker {};

TEST(PlayerLoopTest, RunsPhasesInOrderAndReplacementTakesEffectNextFrame) {
    std::string trace;
    auto loop = Engine::PlayerLoop::GetDefaultPlayerLoop();
    ASSERT_EQ(loop.subSystemList.size(), 7u);
    // These references point into the list, so loop.subSystemList itself must not grow while they
    // are used.
    auto& early = loop.subSystemList[1];
    auto& update = loop.subSystemList[4];
    early.subSystemList.push_back({typeid(StepMarker), [&] { trace += "e"; }, {}});
    update.subSystemList.push_back({typeid(StepMarker), [&] {
                                        trace += "u";
                                        // replacing the loop mid-frame must not cut this frame short
                                        Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
                                    },
                                    {}});
    update.subSystemList.push_back({typeid(StepMarker), [&] { trace += "v"; }, {}});
    Engine::PlayerLoop::SetPlayerLoop(loop);
    Engine::PlayerLoop::RunFrame();
    Engine::PlayerLoop::RunFrame();
    // The first frame still reaches v after u has replaced the loop; the second runs the default
    // loop, without markers.
    EXPECT_EQ(trace, "euv");
}

TEST(TimeTest, ManualClockDrivesDeltaAndClampsStalls) {
    auto clock = Engine::Time::UseManualClock();
    clock->Advance(0.25);
    Engine::Time::BeginFrame();
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), 0.25f);
    clock->Advance(10.0);
    Engine::Time::BeginFrame();
    EXPECT_FLOAT_EQ(Engine::Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(Engine::Time::frameCount(), 2);
    // Time adds up the capped deltas, about 0.583, not the 10.25 s on the clock.
    EXPECT_NEAR(Engine::Time::time(), 0.25 + 1.0 / 3.0, 1e-9);
    Engine::Time::UseClock(nullptr);
}

}  // namespace
