/*
 * Tests the disposable list and the behaviour base class that registers an object with the update
 * loop when it is enabled and removes it when disabled. The behaviours write a letter per callback
 * into a string owned by the test, so order and missing calls show up directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/loop/Disposables.h"
#include "platform/engine/loop/LoopBehaviour.h"
#include "tests/runtime/LoopTestSupport.h"

namespace {

using MetaEngine::Loops;

TEST(DisposablesTest, DisposesInOrderAddedThenForgetsTheList) {
    MetaEngine::Disposables disposables;
    EXPECT_FALSE(disposables.HasList());
    std::string trace;
    disposables += Engine::MakeDisposable([&] { trace += "a"; });
    // Adding with + and assigning back must keep the earlier entry, just as += does.
    disposables = disposables + Engine::MakeDisposable([&] { trace += "b"; });
    EXPECT_EQ(disposables.Count(), 2u);
    disposables.Dispose();
    EXPECT_EQ(trace, "ab");
    EXPECT_FALSE(disposables.HasList());
    disposables.Dispose();
    EXPECT_EQ(trace, "ab");
    // A disposed list can be used again, and the earlier entries do not run a second time.
    disposables += Engine::MakeDisposable([&] { trace += "c"; });
    disposables.Dispose();
    EXPECT_EQ(trace, "abc");
}

// The interfaces are listed in an order different from the expected calls, so "ufl" cannot come
// from the order of the bases.
class Mover : public MetaEngine::LoopBehaviour,
              public MetaEngine::ILateUpdateLoopElement,
              public MetaEngine::IFixedUpdateLoopElement,
              public MetaEngine::IUpdateLoopElement {
public:
    explicit Mover(std::string* trace) : _trace(trace) {}
    void OnUpdate() override { *_trace += "u"; }
    void OnFixedUpdate() override { *_trace += "f"; }
    void OnLateUpdate() override { *_trace += "l"; }

private:
    std::string* _trace;
};

class Plain : public MetaEngine::LoopBehaviour {};

class LoopBehaviourTest : public RuntimeTests::LoopFixture {};

TEST_F(LoopBehaviourTest, RegistersEachImplementedElementWithTheUpdateLoopInOrder) {
    std::string trace;
    Mover mover(&trace);
    mover.OnEnable();
    mover.OnEnable();  // a second enable does not register twice
    // All three elements, the fixed one included, are registered with the Update loop, which is
    // why FixedUpdate stays at 0.
    EXPECT_EQ(Loops::Update().Count(), 3);
    EXPECT_EQ(Loops::FixedUpdate().Count(), 0);
    Frame();
    EXPECT_EQ(trace, "ufl");
    mover.OnDisable();
    Frame();
    EXPECT_EQ(trace, "ufl");
    EXPECT_EQ(Loops::Update().Count(), 0);
    mover.OnEnable();
    Frame();
    EXPECT_EQ(trace, "uflufl");

    Plain plain;
    plain.OnEnable();
    // Plain implements no element, so enabling it adds nothing to Mover's three.
    EXPECT_EQ(Loops::Update().Count(), 3);
}

TEST_F(LoopBehaviourTest, AComponentDisabledOrDestroyedDuringTheStepIsNotCalledLaterInIt) {
    std::string trace;
    auto victim = std::make_unique<Mover>(&trace);
    std::string other;
    Mover disabled(&other);
    // Registered first, so it runs before the slots of both movers in the same step. The loop
    // itself still calls slots disposed during a step, so the behaviour must keep such calls from
    // reaching a disabled or deleted object. Of the 1 + 3 + 3 slots only this one remains.
    auto killer = Loops::Update().Start([&] {
        victim.reset();
        disabled.OnDisable();
    });
    victim->OnEnable();
    disabled.OnEnable();
    Frame();
    Frame();
    EXPECT_EQ(trace, "");
    EXPECT_EQ(other, "");
    EXPECT_EQ(Loops::Update().Count(), 1);
}

}  // namespace
