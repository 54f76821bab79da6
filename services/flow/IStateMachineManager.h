#pragma once

#include "platform/engine/core/Event.h"
#include "services/flow/IStateMachine.h"

namespace Game::States {

// The service that owns the game-flow machine. UpdateState advances the
// machine and then raises EventOnStateChanged; advancing through
// GetStateMachine() does not raise it. Main thread only.
class IStateMachineManager {
public:
    virtual ~IStateMachineManager() = default;
    virtual Engine::Event<>& EventOnStateChanged() = 0;
    virtual void UpdateState() = 0;
    // Null before the manager has started.
    virtual IStateMachine* GetStateMachine() = 0;
};

}  // namespace Game::States
