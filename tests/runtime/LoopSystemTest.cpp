/*
 * Pins down how a loop system stores and runs its callbacks. Starting a callback gives it a slot
 * and returns a handle; disposing the handle only marks the slot, and the next step removes it by
 * moving the last slot into the gap. The tests change registrations before and during a step, then
 * compare the names collected in a trace. They also cover how a loop attaches to its phase and
 * detaches from it, how the slot array grows, and what errors leave behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"
#include "platform/engine/loop/UpdatableRegistration.h"
#include "tests/runtime/LoopTestSupport.h"

namespace {

using MetaEngine::Loops;
using MetaEngine::PlayerLoopExtensions;
using UpdateLoop = MetaEngine::LoopSystem<Engine::PlayerLoopPhase::Update>;
using RuntimeTests::PhaseChildren;

class LoopSystemTest : public RuntimeTests::LoopFixture {
protected:
    // Registers a callback on Loops::Update that appends `name` to the trace.
    Engine::DisposablePtr Track(const std::string& name) {
        // The name is captured by value because the argument is gone by the time the callback
        // runs.
        return Loops::Update().Start([this, name] { trace.push_back(name); });
    }
    // Leaves the trace empty, so each check sees only the frames since the one before.
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

    std::vector<std::string> trace;
};

TEST_F(LoopSystemTest, RegistrationDuringTheStepRunsInTheSameFrameAfterThoseAlreadyThere) {
    Engine::DisposablePtr late;
    auto a = Loops::Update().Start([&] {
        trace.push_back("a");
        // The guard allows a single registration; without it every frame would add another.
        if (!late) late = Track("late");
    });
    auto b = Track("b");
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a", "b", "late"}));
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a", "b", "late"}));
}

TEST_F(LoopSystemTest, DisposalDuringTheStepStillCallsALaterSlotThatFrameAndNeverAgain) {
    Engine::DisposablePtr b;
    auto a = Loops::Update().Start([&] {
        trace.push_back("a");
        // b comes after a, so it is still called in the frame that disposes it. Later frames
        // dispose it again, which must do nothing.
        if (b) b->Dispose();
    });
    b = Track("b");
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a", "b"}));
    Frame();
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(Loops::Update().Count(), 1);
}

TEST_F(LoopSystemTest, DisposingTwiceHasNoFurtherEffect) {
    auto a = Track("a");
    auto b = Track("b");
    auto registration = std::dynamic_pointer_cast<MetaEngine::UpdatableRegistration>(a);
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->Index(), 0);
    a->Dispose();
    // The handle loses its index at once, although the slot is not removed until the next step.
    EXPECT_EQ(registration->Index(), -1);
    a->Dispose();
    Frame();
    // By now b has moved into slot 0, where a used to be. A handle that still remembered its old
    // index would remove b here.
    a->Dispose();
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(Loops::Update().Count(), 1);
}

TEST_F(LoopSystemTest, DisposingTheFirstOfThreeMovesTheLastIntoItsPlace) {
    auto a = Track("A");
    auto b = Track("B");
    auto c = Track("C");
    a->Dispose();
    Frame();
    // A was in slot 0 of A, B, C; C fills the gap, giving C, B. Order is therefore not kept after
    // a removal.
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(std::dynamic_pointer_cast<MetaEngine::UpdatableRegistration>(c)->Index(), 0);
}

TEST_F(LoopSystemTest, SeveralDisposalsInOneFrameRemoveExactlyThose) {
    // The lists mix the last slot with earlier ones in both orders, because the slot moved into a
    // gap may itself be waiting for removal. With {0, 4}, slot 4 must not survive by being moved
    // to 0. The final list empties the loop.
    const std::vector<std::vector<int>> cases = {
        {0, 4}, {4, 0}, {4}, {3, 4}, {4, 3}, {1, 2, 3}, {0, 4, 2}, {2, 4, 0, 3}, {0, 1, 2, 3, 4},
    };
    for (const auto& disposed : cases) {
        SCOPED_TRACE(::testing::PrintToString(disposed));
        std::vector<Engine::DisposablePtr> handles;
        for (int i = 0; i < 5; ++i) handles.push_back(Track(std::to_string(i)));
        for (int index : disposed) handles[static_cast<std::size_t>(index)]->Dispose();
        Frame();
        std::set<std::string> expected;
        for (int i = 0; i < 5; ++i) {
            if (std::find(disposed.begin(), disposed.end(), i) == disposed.end()) expected.insert(std::to_string(i));
        }
        auto called = TakeTrace();
        // Compared as a set since removals reorder the slots; the size check after it catches a
        // callback that ran twice.
        EXPECT_EQ(std::set<std::string>(called.begin(), called.end()), expected);
        EXPECT_EQ(called.size(), expected.size());

        // Each remaining handle still removes its own callback and no other.
        for (int i = 0; i < 5; ++i) {
            if (!expected.count(std::to_string(i))) continue;
            handles[static_cast<std::size_t>(i)]->Dispose();
            expected.erase(std::to_string(i));
            Frame();
            called = TakeTrace();
            EXPECT_EQ(std::set<std::string>(called.begin(), called.end()), expected);
        }
        // Leaves the loop empty for the next case.
        EXPECT_EQ(Loops::Update().Count(), 0);
    }
}

// Serves only as a type that identifies a foreign step in the phase.
struct OtherStep {};

TEST_F(LoopSystemTest, TheLastRemovalDetachesAtTheNextStepAndRegisteringAgainAttachesAtThePhaseEnd) {
    auto a = Track("a");
    EXPECT_EQ(PhaseChildren<Engine::PlayerLoopPhase::Update>(), (std::vector<std::type_index>{typeid(UpdateLoop)}));
    a->Dispose();
    // Disposing the last callback does not touch the phase yet; the loop detaches itself when its
    // next step finds nothing left.
    EXPECT_TRUE(Loops::Update().IsAttached());
    EXPECT_EQ(PhaseChildren<Engine::PlayerLoopPhase::Update>().size(), 1u);
    Frame();
    EXPECT_FALSE(Loops::Update().IsAttached());
    EXPECT_TRUE(PhaseChildren<Engine::PlayerLoopPhase::Update>().empty());

    // Added while the loop is detached, so that the place where it attaches again can be seen:
    // after OtherStep and not in its former position.
    PlayerLoopExtensions::ModifyCurrentPlayerLoop([](Engine::PlayerLoopSystem& loop) {
        auto& phase = PlayerLoopExtensions::GetSystem<Engine::PlayerLoopPhase::Update>(loop);
        PlayerLoopExtensions::AddSystem<OtherStep>(phase, [] {});
    });
    auto b = Track("b");
    EXPECT_EQ(PhaseChildren<Engine::PlayerLoopPhase::Update>(),
              (std::vector<std::type_index>{typeid(OtherStep), typeid(UpdateLoop)}));
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"b"}));
}

TEST_F(LoopSystemTest, EachLoopAttachesToItsOwnPhase) {
    using namespace Engine::PlayerLoopPhase;
    std::string order;
    std::vector<Engine::DisposablePtr> handles;
    // Registered from the last phase to the first, so the result must come from the phases and not
    // from the order of registration.
    handles.push_back(Loops::PostLateUpdate().Start([&] { order += "5"; }));
    handles.push_back(Loops::PreLateUpdate().Start([&] { order += "4"; }));
    handles.push_back(Loops::FixedUpdate().Start([&] { order += "3"; }));
    handles.push_back(Loops::Update().Start([&] { order += "2"; }));
    handles.push_back(Loops::PreUpdate().Start([&] { order += "1"; }));
    Frame();
    // The default loop runs the fixed step before pre-update.
    EXPECT_EQ(order, "31245");
    EXPECT_EQ(PhaseChildren<PreUpdate>(), (std::vector<std::type_index>{typeid(MetaEngine::LoopSystem<PreUpdate>)}));
    EXPECT_EQ(PhaseChildren<PostLateUpdate>(),
              (std::vector<std::type_index>{typeid(MetaEngine::LoopSystem<PostLateUpdate>)}));
}

TEST_F(LoopSystemTest, TheSlotArrayGrowsByHalfWhenFull) {
    auto& loop = Loops::Update();
    EXPECT_EQ(loop.Capacity(), 1000);
    int calls = 0;
    std::vector<Engine::DisposablePtr> handles;
    auto fill = [&](int count) {
        while (static_cast<int>(handles.size()) < count) handles.push_back(loop.Start([&calls] { ++calls; }));
    };
    fill(1000);
    EXPECT_EQ(loop.Capacity(), 1000);
    fill(1001);
    // Growth happens only when a full array gets one more: 1000 + 500 = 1500, and then 1500 + 750
    // = 2250.
    EXPECT_EQ(loop.Capacity(), 1500);
    fill(1501);
    EXPECT_EQ(loop.Capacity(), 2250);
    Frame();
    EXPECT_EQ(calls, 1501);
}

TEST_F(LoopSystemTest, GrowingWhileACallbackRunsKeepsThatCallbackIntact) {
    auto& loop = Loops::Update();
    std::vector<Engine::DisposablePtr> handles;
    // 999 here and the callback below fill all 1000 slots, so its first registration forces the
    // array to grow while it is running.
    for (int i = 0; i < 999; ++i) handles.push_back(loop.Start([] {}));
    std::string text = "still here";
    std::string seen;
    // text is captured by value and so lives inside the callback object. Reading it after the
    // growth fails if the running callback was moved or destroyed along with the old array.
    handles.push_back(loop.Start([&, text] {
        for (int i = 0; i < 10; ++i) handles.push_back(loop.Start([] {}));
        seen = text;  // the captured copy must survive the array moving
    }));
    Frame();
    EXPECT_EQ(seen, "still here");
    EXPECT_EQ(loop.Capacity(), 1500);
}

TEST_F(LoopSystemTest, AnErrorFromACallbackEndsThatStepOnly) {
    bool fail = true;
    auto a = Track("a");
    auto b = Loops::Update().Start([&] {
        if (fail) throw std::runtime_error("boom");
    });
    auto c = Track("c");
    // The exception leaves the frame, so c is skipped this time, but no registration is lost: with
    // fail off, the next frame runs a and c again.
    EXPECT_THROW(Frame(), std::runtime_error);
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a"}));
    fail = false;
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(LoopSystemTest, RegisteringOnARemovedPhaseFailsWithSystemNotFound) {
    PlayerLoopExtensions::ModifyCurrentPlayerLoop([](Engine::PlayerLoopSystem& loop) {
        PlayerLoopExtensions::RemoveSystem<Engine::PlayerLoopPhase::FixedUpdate>(loop, true);
    });
    try {
        // There is no phase to attach to, so registering throws. The checks after the catch make
        // sure that the failed attempt leaves neither a slot nor an attached loop behind.
        auto handle = Loops::FixedUpdate().Start([] {});
        FAIL() << "registration succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "System not found");
    }
    EXPECT_EQ(Loops::FixedUpdate().Count(), 0);
    EXPECT_FALSE(Loops::FixedUpdate().IsAttached());
    // The other loops are unaffected.
    auto a = Track("a");
    Frame();
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{"a"}));
}

TEST_F(LoopSystemTest, HandlesOutliveTheirLoopSystem) {
    auto a = Track("a");
    // Drops the loop system while the handle is still held. Disposing the handle afterwards must
    // not reach into the old loop or change the count of the new one.
    Loops::ResetForTesting();
    a->Dispose();
    Frame();
    EXPECT_TRUE(TakeTrace().empty());
    EXPECT_EQ(Loops::Update().Count(), 0);
}

}  // namespace
