#pragma once

namespace Game::States {

// The running machine as screens see it: they advance it without naming a
// target (the current state knows its successor). Advancing here raises no
// EventOnStateChanged; only IStateMachineManager::UpdateState does.
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    virtual void UpdateState() = 0;
    // The current state's class name, or "" before the first state.
    virtual const char* CurrentStateName() const = 0;
};

}  // namespace Game::States
