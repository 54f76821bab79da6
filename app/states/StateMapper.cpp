/*
 * Makes the flow's state objects once and hands out pointers to them by position.
 */
#include "app/states/StateMapper.h"

#include "app/states/FlowStates.h"

namespace Game::States {

void StateMapper::Initialize() {
    _states.clear();
    // GetState casts the StateType to an index, so this push order must match the enum.
    _states.push_back(std::make_unique<AuthState>());
    _states.push_back(std::make_unique<LoadingState>());
    _states.push_back(std::make_unique<LobbyState>());
    _states.push_back(std::make_unique<GameState>());
}

State<StateMachineManager>* StateMapper::GetState(StateType state) const {
    const auto index = static_cast<std::size_t>(state);
    return index < _states.size() ? _states[index].get() : nullptr;
}

}  // namespace Game::States
