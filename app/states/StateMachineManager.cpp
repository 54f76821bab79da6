#include "app/states/StateMachineManager.h"

namespace Game::States {

void StateMachineManager::Inject(Platform::Container& container) {
    _context = &container;
    _stateMapper = container.Resolve<StateMapper>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void StateMachineManager::Initialize() {
    // Start-up triggers, each advancing through UpdateState:
    //   the authentication service's EventAuthenticateComplete (subscribe here once it is bound);
    //   the request service's EventMainDataReceived (subscribe here once it is bound).
    _stateMachine = std::make_unique<States::StateMachine<StateMachineManager>>(*this, _context);
    _stateMachine->ChangeState(_stateMapper->GetState(StateType::AuthState));
    if (_reporters) _reporters->Add(this);
}

void StateMachineManager::Dispose() {
    _triggers.Clear();
    if (_reporters) _reporters->Remove(this);
}

void StateMachineManager::UpdateState() {
    if (_stateMachine) _stateMachine->UpdateState();
    if (_eventOnStateChanged.SubscriberCount() > 0) _eventOnStateChanged.Invoke();
}

void StateMachineManager::ReportState(nlohmann::json& state) const {
    const char* name = _stateMachine ? _stateMachine->CurrentStateName() : "";
    state["state"] = *name ? nlohmann::json(name) : nlohmann::json(nullptr);
}

}  // namespace Game::States
