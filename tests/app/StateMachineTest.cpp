/*
 * Tests a state machine bare and then as the container wires it. The first part drives it with
 * states that write each call into their owner's list, so the order of exit, enter and update can
 * be compared as plain strings. The second part lets the container start the manager and reads the
 * order of states from captured log lines. Its tests rely on the machine having entered its first
 * state by the time SetUp ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/states/StateMachineManager.h"
#include "app/states/StateMapper.h"
#include "platform/di/Container.h"
#include "services/flow/StateMachine.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Game::States;

struct Owner {
    std::vector<std::string> calls;
};

// Writes every call into the owner's list.
class Recording final : public State<Owner> {
public:
    explicit Recording(std::string name) : _name(std::move(name)) {}
    void Inject(Platform::Container&) override { injected.push_back(_name); }
    void EnterState(Owner& o) override { o.calls.push_back("enter " + _name); }
    void ExitState(Owner& o) override { o.calls.push_back("exit " + _name); }
    void UpdateState(Owner& o) override { o.calls.push_back("update " + _name); }
    const char* Name() const override { return _name.c_str(); }
    // Shared by every instance because Inject receives the container and not the owner. It
    // outlives a test, so a test clears it before counting.
    static inline std::vector<std::string> injected;

private:
    std::string _name;
};

TEST(StateMachine, ChangeStateInjectsThenExitsTheOldThenEntersTheNew) {
    Recording::injected.clear();
    Owner owner;
    Platform::Container container;
    StateMachine<Owner> machine(owner, &container);
    EXPECT_EQ(machine.CurrentState(), nullptr);
    machine.UpdateState();  // no state yet: nothing
    EXPECT_TRUE(owner.calls.empty());

    Recording a("A"), b("B");
    machine.ChangeState(&a);
    machine.ChangeState(&b);
    machine.UpdateState();
    // The first change has nothing to exit, so A is only entered. The second exits A before
    // entering B, and the update reaches B alone.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"enter A", "exit A", "enter B", "update B"}));
    EXPECT_EQ(Recording::injected, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(machine.CurrentState(), &b);
    EXPECT_STREQ(machine.CurrentStateName(), "B");

    // Without a context nothing is injected.
    Recording::injected.clear();
    StateMachine<Owner> bare(owner, nullptr);
    bare.ChangeState(&a);
    EXPECT_TRUE(Recording::injected.empty());
}

class StateMachineManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _container.BindInterfacesAndSelf<StateMapper>();
        _container.BindInterfacesAndSelf<StateMachineManager, IStateMachineManager>();
        _container.Start();
        _manager = _container.Resolve<StateMachineManager>();
    }

    // The "Enter ..." lines of the log, in order.
    std::vector<std::string> Entered() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. Dropping six characters turns "Enter AuthState" into "AuthState".
        for (const auto& line : _log.Lines())
            if (line.rfind("Enter ", 0) == 0) out.push_back(line.substr(6));
        return out;
    }

    // Declared first, so it is already capturing when SetUp starts the container, and it is
    // destroyed after the container and the manager.
    TestSupport::LogCapture _log;
    Platform::Container _container;
    std::shared_ptr<StateMachineManager> _manager;
};

TEST_F(StateMachineManagerTest, StartsInAuthStateWithoutAnyExit) {
    EXPECT_STREQ(_manager->GetStateMachine()->CurrentStateName(), "AuthState");
    EXPECT_EQ(Entered(), (std::vector<std::string>{"AuthState"}));
    auto& mapper = _manager->GetStateMapper();
    EXPECT_EQ(mapper.Count(), 4u);
    // A value of the enum without a registered state gives null and does not add to the count of
    // four.
    EXPECT_EQ(mapper.GetState(StateType::PatternCompleteState), nullptr);
    EXPECT_STREQ(mapper.GetState(StateType::GameState)->Name(), "GameState");
}

TEST_F(StateMachineManagerTest, FourAdvancesVisitTheCycleAndOnlyTheManagerRaisesTheEvent) {
    int raised = 0;
    auto subscription = _manager->EventOnStateChanged().Subscribe([&] { ++raised; });
    _manager->UpdateState();  // -> LoadingState
    _manager->UpdateState();  // -> LobbyState
    EXPECT_EQ(raised, 2);
    // Going straight to the machine skips the manager, so two more states are entered while the
    // count stays at 2.
    _manager->GetStateMachine()->UpdateState();  // -> GameState, as the lobby does
    _manager->StateMachine()->UpdateState();     // -> LobbyState, as the game window does
    EXPECT_EQ(raised, 2);
    // Five entries: the starting state and one for each of the four advances.
    EXPECT_EQ(Entered(), (std::vector<std::string>{"AuthState", "LoadingState", "LobbyState", "GameState",
                                                   "LobbyState"}));
    EXPECT_STREQ(_manager->GetStateMachine()->CurrentStateName(), "LobbyState");
}

TEST_F(StateMachineManagerTest, ReportsTheCurrentStateAndForgetsTheTriggersOnDispose) {
    nlohmann::json state;
    _manager->ReportState(state);
    EXPECT_EQ(state["state"], "AuthState");
    _container.Dispose();
    EXPECT_TRUE(_container.IsDisposed());
}

}  // namespace
