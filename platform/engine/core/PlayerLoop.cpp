/*
 * Keeps one current tree of callbacks and walks it once per RunFrame. An installed tree is not
 * edited in place: reading it hands out a copy, and a change means editing that copy and
 * installing it whole. It starts as the default phases, which do nothing until they are given
 * callbacks or children.
 */
#include "platform/engine/core/PlayerLoop.h"

#include <memory>

namespace Engine {
namespace {

template <class Phase>
PlayerLoopSystem MakePhase() {
    PlayerLoopSystem node;
    node.type = typeid(Phase);
    return node;
}

struct LoopHolder {
    // Shared so that a frame in progress keeps walking the tree it started
    // with even when a callback installs a new one.
    std::shared_ptr<const PlayerLoopSystem> current =
        std::make_shared<const PlayerLoopSystem>(PlayerLoop::GetDefaultPlayerLoop());
};

LoopHolder& Holder() {
    static LoopHolder holder;
    return holder;
}

void Walk(const PlayerLoopSystem& node) {
    // Calling an empty std::function throws, so a node that only groups others is passed over and
    // its children still run.
    if (node.updateDelegate) node.updateDelegate();
    for (const auto& child : node.subSystemList) Walk(child);
}

}  // namespace

PlayerLoopSystem PlayerLoop::GetDefaultPlayerLoop() {
    using namespace PlayerLoopPhase;
    PlayerLoopSystem root;
    root.subSystemList = {MakePhase<Initialization>(), MakePhase<EarlyUpdate>(),   MakePhase<FixedUpdate>(),
                          MakePhase<PreUpdate>(),      MakePhase<Update>(),        MakePhase<PreLateUpdate>(),
                          MakePhase<PostLateUpdate>()};
    return root;
}

PlayerLoopSystem PlayerLoop::GetCurrentPlayerLoop() { return *Holder().current; }

void PlayerLoop::SetPlayerLoop(const PlayerLoopSystem& loop) {
    Holder().current = std::make_shared<const PlayerLoopSystem>(loop);
}

void PlayerLoop::RunFrame() {
    auto frame = Holder().current;
    Walk(*frame);
}

}  // namespace Engine
