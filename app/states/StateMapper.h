#pragma once

#include <memory>
#include <vector>

#include "platform/di/Container.h"
#include "services/flow/State.h"
#include "services/flow/StateType.h"

namespace Game::States {
class StateMachineManager;

// The state table: one object of each state class, in StateType order, made
// at start and kept for the life of the game scene (so a state's counters
// persist across visits). Main thread only.
class StateMapper final : public Platform::IInitializable {
public:
    // Start role: AuthState, LoadingState, LobbyState, GameState.
    void Initialize() override;
    // The state at `state`'s index; null for PatternCompleteState (it has no object) or before Initialize.
    State<StateMachineManager>* GetState(StateType state) const;
    std::size_t Count() const { return _states.size(); }

private:
    std::vector<std::unique_ptr<State<StateMachineManager>>> _states;
};

}  // namespace Game::States
