#pragma once

#include "platform/di/Container.h"
#include "services/flow/IStateMachine.h"
#include "services/flow/State.h"

namespace Game::States {

// A state machine that holds one current state. Changing state injects the
// new state's dependencies (when a container is given), exits the current
// state, then enters the new one. The states are owned elsewhere (the state
// mapper) and outlive the machine. Main thread only.
template <class T>
class StateMachine final : public IStateMachine {
public:
    StateMachine(T& owner, Platform::Container* context) : _owner(owner), _context(context) {}

    State<T>* CurrentState() const { return _currentState; }
    T& Owner() const { return _owner; }

    // Null does nothing.
    void ChangeState(State<T>* newState) {
        if (!newState) return;
        if (_context) _context->Inject(*newState);
        if (_currentState) _currentState->ExitState(_owner);
        _currentState = newState;
        _currentState->EnterState(_owner);
    }

    void UpdateState() override {
        if (_currentState) _currentState->UpdateState(_owner);
    }

    const char* CurrentStateName() const override { return _currentState ? _currentState->Name() : ""; }

private:
    T& _owner;
    Platform::Container* _context;
    State<T>* _currentState = nullptr;
};

}  // namespace Game::States
