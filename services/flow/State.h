#pragma once

namespace Platform {
class Container;
}

namespace Game::States {

// One state of a StateMachine<T>; `owner` is the T the machine was made with.
// The machine injects the state's dependencies (Inject) each time it enters
// it. Main thread only.
template <class T>
class State {
public:
    virtual ~State() = default;

    virtual void EnterState(T& owner) = 0;
    virtual void ExitState(T& owner) = 0;
    virtual void UpdateState(T& owner) = 0;

    // Fills the state's service fields; called before every EnterState.
    virtual void Inject(Platform::Container& container) { (void)container; }
    // The class name, for the log and the drive mode ("AuthState").
    virtual const char* Name() const = 0;
};

}  // namespace Game::States
