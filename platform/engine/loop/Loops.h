#pragma once

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/loop/LoopSystem.h"

namespace MetaEngine {

// The five shared loop systems, created together on first use in this order:
// PreUpdate, Update, FixedUpdate, PreLateUpdate, PostLateUpdate. Main thread only.
class Loops {
public:
    static LoopSystem<Engine::PlayerLoopPhase::PreUpdate>& PreUpdate();
    static LoopSystem<Engine::PlayerLoopPhase::Update>& Update();
    static LoopSystem<Engine::PlayerLoopPhase::FixedUpdate>& FixedUpdate();
    static LoopSystem<Engine::PlayerLoopPhase::PreLateUpdate>& PreLateUpdate();
    static LoopSystem<Engine::PlayerLoopPhase::PostLateUpdate>& PostLateUpdate();

    // For tests: drops the five systems (they are made afresh on next use) and
    // installs the engine's default frame loop. Outstanding handles stay safe.
    static void ResetForTesting();
};

}  // namespace MetaEngine
