#pragma once

#include <memory>

#include "app/states/StateMapper.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "services/flow/IStateMachineManager.h"
#include "services/flow/StateMachine.h"
#include "ui/framework/StateReporters.h"

namespace Game::States {

// Owns the game-flow machine. Initialize subscribes the start-up triggers
// (a completed login, every start-up result arrived), makes the machine and
// enters AuthState. UpdateState advances and raises EventOnStateChanged;
// screens that advance through StateMachine() raise nothing. Reports
// "state" to the drive mode. Main thread only.
class StateMachineManager final : public IStateMachineManager,
                                  public Platform::IInitializable,
                                  public Engine::IDisposable,
                                  public MetaEngine::IStateReporter {
public:
    void Inject(Platform::Container& container);

    void Initialize() override;
    void Dispose() override;

    Engine::Event<>& EventOnStateChanged() override { return _eventOnStateChanged; }
    void UpdateState() override;
    IStateMachine* GetStateMachine() override { return _stateMachine.get(); }

    States::StateMachine<StateMachineManager>* StateMachine() const { return _stateMachine.get(); }
    void SetStateMachine(std::unique_ptr<States::StateMachine<StateMachineManager>> machine) {
        _stateMachine = std::move(machine);
    }
    StateMapper& GetStateMapper() const { return *_stateMapper; }

    void ReportState(nlohmann::json& state) const override;

private:
    Platform::Container* _context = nullptr;
    std::shared_ptr<StateMapper> _stateMapper;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::unique_ptr<States::StateMachine<StateMachineManager>> _stateMachine;
    Engine::Event<> _eventOnStateChanged;
    Engine::CompositeDisposable _triggers;
};

}  // namespace Game::States
