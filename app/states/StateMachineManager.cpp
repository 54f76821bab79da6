#include "app/states/StateMachineManager.h"

#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/ServerRequestManager.h"

namespace Game::States {

void StateMachineManager::Inject(Platform::Container& container) {
    _context = &container;
    _stateMapper = container.Resolve<StateMapper>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
    _authenticationManager = container.TryResolve<Managers::AuthenticationManager>();
    _serverRequestManager = container.TryResolve<Managers::ServerRequestManager>();
}

void StateMachineManager::Initialize() {
    // The start-up triggers: a completed login, then every start-up result arrived.
    if (_authenticationManager)
        _triggers.Add(_authenticationManager->EventAuthenticateComplete.Subscribe([this] { UpdateState(); }));
    if (_serverRequestManager)
        _triggers.Add(_serverRequestManager->EventMainDataReceived.Subscribe([this] { UpdateState(); }));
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
