#pragma once

#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"

namespace Engine {
class Transform;
}

namespace Game {

// The cover shown while work runs: blocks the screen and turns its icon one
// full clockwise turn every 1.5 s while shown. Hiding stops the turn at its
// end value. Whoever opened the panel closes it. Main thread only.
class PendingPanelView final : public MetaEngine::ModuleComponent {
public:
    static constexpr float kTurnTime = 1.5f;
    static constexpr float kTurn = -360.0f;  // degrees about the axis facing the viewer

    void SetPendingIcon(Engine::Transform* icon) { _pendingIcon = icon; }
    Engine::Transform* PendingIcon() const { return _pendingIcon.Get(); }

    void StartSpinning();
    void StopSpinning();
    bool IsSpinning() const { return _spin && _spin->IsActive(); }

protected:
    void OnDisable() override;

private:
    Engine::WeakRef<Engine::Transform> _pendingIcon;
    Platform::TweenPtr _spin;
};

}  // namespace Game
