/*
 * Ties a component's enable and disable hooks to callbacks in the shared Update loop, using one
 * liveness flag that all callbacks of the same enabled period share.
 */
#include "platform/engine/loop/LoopBehaviour.h"

#include "platform/engine/loop/Loops.h"

namespace MetaEngine {

LoopBehaviour::~LoopBehaviour() {
    // The derived part is already destroyed here, so only this class's own cleanup can run.
    LoopBehaviour::OnDisable();
}

void LoopBehaviour::OnEnable() {
    if (IsLoopEnabled()) return;
    // A fresh flag for each enable: lambdas from an earlier period keep their own cleared flag, so
    // enabling again before their removal cannot revive them.
    _live = std::make_shared<bool>(true);
    auto& loop = Loops::Update();
    if (auto* element = dynamic_cast<IUpdateLoopElement*>(this)) {
        _disposables += loop.Start([element, live = _live] {
            if (*live) element->OnUpdate();
        });
    }
    if (auto* element = dynamic_cast<IFixedUpdateLoopElement*>(this)) {
        _disposables += loop.Start([element, live = _live] {
            if (*live) element->OnFixedUpdate();
        });
    }
    if (auto* element = dynamic_cast<ILateUpdateLoopElement*>(this)) {
        _disposables += loop.Start([element, live = _live] {
            if (*live) element->OnLateUpdate();
        });
    }
}

void LoopBehaviour::OnDisable() {
    if (_live) *_live = false;
    _disposables.Dispose();
}

}  // namespace MetaEngine
