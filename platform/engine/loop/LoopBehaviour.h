#pragma once

#include <memory>

#include "platform/engine/loop/Disposables.h"
#include "platform/engine/loop/IFixedUpdateLoopElement.h"
#include "platform/engine/loop/ILateUpdateLoopElement.h"
#include "platform/engine/loop/IUpdateLoopElement.h"

namespace MetaEngine {

// Base for components that take their per-frame calls from Loops::Update
// instead of the engine. A component forwards its enable and disable hooks
// here; each element interface it implements (update, fixed, late, in that
// order) is registered while it is enabled:
//
//     class Spinner : public Engine::Component, public MetaEngine::LoopBehaviour,
//                     public MetaEngine::IUpdateLoopElement {
//         void OnEnable() override { LoopBehaviour::OnEnable(); }
//         void OnDisable() override { LoopBehaviour::OnDisable(); }
//         void OnUpdate() override { ... }
//     };
class LoopBehaviour {
public:
    LoopBehaviour() = default;
    LoopBehaviour(const LoopBehaviour&) = delete;
    LoopBehaviour& operator=(const LoopBehaviour&) = delete;
    virtual ~LoopBehaviour();

    virtual void OnEnable();
    virtual void OnDisable();
    bool IsLoopEnabled() const { return _live && *_live; }

protected:
    Disposables _disposables;

private:
    // Cleared on disable and destruction: a registration disposed during a
    // frame step would otherwise still be called later in that step.
    std::shared_ptr<bool> _live;
};

}  // namespace MetaEngine
