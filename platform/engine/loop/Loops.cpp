#include "platform/engine/loop/Loops.h"

#include <memory>

namespace MetaEngine {
namespace {

struct LoopSet {
    // Members are constructed in declaration order: the documented creation order.
    LoopSystem<Engine::PlayerLoopPhase::PreUpdate> preUpdate;
    LoopSystem<Engine::PlayerLoopPhase::Update> update;
    LoopSystem<Engine::PlayerLoopPhase::FixedUpdate> fixedUpdate;
    LoopSystem<Engine::PlayerLoopPhase::PreLateUpdate> preLateUpdate;
    LoopSystem<Engine::PlayerLoopPhase::PostLateUpdate> postLateUpdate;
};

// Never destroyed at exit: the frame loop they would detach from may already be gone.
std::unique_ptr<LoopSet>& Holder() {
    static auto* holder = new std::unique_ptr<LoopSet>();
    return *holder;
}

LoopSet& Get() {
    auto& holder = Holder();
    if (!holder) holder = std::make_unique<LoopSet>();
    return *holder;
}

}  // namespace

LoopSystem<Engine::PlayerLoopPhase::PreUpdate>& Loops::PreUpdate() {
    return Get().preUpdate;
}
LoopSystem<Engine::PlayerLoopPhase::Update>& Loops::Update() {
    return Get().update;
}
LoopSystem<Engine::PlayerLoopPhase::FixedUpdate>& Loops::FixedUpdate() {
    return Get().fixedUpdate;
}
LoopSystem<Engine::PlayerLoopPhase::PreLateUpdate>& Loops::PreLateUpdate() {
    return Get().preLateUpdate;
}
LoopSystem<Engine::PlayerLoopPhase::PostLateUpdate>& Loops::PostLateUpdate() {
    return Get().postLateUpdate;
}

void Loops::ResetForTesting() {
    Holder().reset();
    Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
}

}  // namespace MetaEngine
