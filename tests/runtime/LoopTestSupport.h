#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/loop/Loops.h"

namespace RuntimeTests {

// Every test starts from the default frame loop, empty loop systems and a
// manual clock at zero.
class LoopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MetaEngine::Loops::ResetForTesting();
        clock = Engine::Time::UseManualClock();
    }
    void TearDown() override {
        MetaEngine::Loops::ResetForTesting();
        Engine::Time::UseClock(nullptr);
    }

    // One frame: advance the clock, then walk the frame loop.
    void Frame(double seconds = 1.0 / 60.0) {
        clock->Advance(seconds);
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    }

    std::shared_ptr<Engine::ManualClock> clock;
};

// The markers of the direct children of one phase of the current frame loop.
template <class Phase>
std::vector<std::type_index> PhaseChildren() {
    std::vector<std::type_index> result;
    for (const auto& phase : Engine::PlayerLoop::GetCurrentPlayerLoop().subSystemList) {
        if (phase.type != typeid(Phase)) continue;
        for (const auto& child : phase.subSystemList) result.push_back(child.type);
    }
    return result;
}

}  // namespace RuntimeTests
