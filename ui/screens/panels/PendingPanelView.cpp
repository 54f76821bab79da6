/*
 * Turns the icon with one endless tween, which starting creates and which stopping or disabling
 * ends.
 */
#include "ui/screens/panels/PendingPanelView.h"

#include "platform/engine/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace Game {

void PendingPanelView::StartSpinning() {
    // A second start keeps the running tween instead of adding another.
    if (IsSpinning()) return;
    Engine::WeakRef<Engine::Transform> icon = _pendingIcon;
    if (!icon) return;
    // Begin at 0 so that each loop covers a whole turn, from 0 to -360 degrees.
    icon->SetLocalRotation(0);
    _spin = Platform::TweenManager::Shared()
                .To<float>([icon] { return icon ? icon->LocalRotation() : 0.0f; },
                           [icon](const float& degrees) {
                               if (icon) icon->SetLocalRotation(degrees);
                           },
                           kTurn, kTurnTime)
                ->SetLoops(Platform::Tween::kInfiniteLoops, Platform::LoopType::Restart);
}

void PendingPanelView::StopSpinning() {
    if (_spin) _spin->Kill(true);
    _spin.reset();
}

void PendingPanelView::OnDisable() {
    // Also ends the turn when the object is disabled without HideStart.
    StopSpinning();
    ModuleComponent::OnDisable();
}

}  // namespace Game
