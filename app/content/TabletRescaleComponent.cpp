/*
 * Applies one uniform scale to a list of rectangles when enabled on a wide enough screen, using
 * the main camera's aspect as the test.
 */
#include "app/content/TabletRescaleComponent.h"

#include "app/AppConstants.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/RectTransform.h"

namespace Game {

TabletRescaleComponent::TabletRescaleComponent(std::vector<Engine::RectTransform*> transformsToRescale,
                                               float scaleValue)
    : _scaleValue(scaleValue) {
    SetReceivesFrameCalls(false);
    // Weak references let OnEnable skip rectangles destroyed since construction.
    for (auto* rect : transformsToRescale) _transformsToRescale.emplace_back(rect);
}

void TabletRescaleComponent::OnEnable() {
    Engine::Camera* camera = Engine::Camera::Main();
    // Without a main camera the scales stay as they are.
    if (!camera || camera->Aspect() < AppConstants::kTabletAspectPortrait) return;
    for (auto& ref : _transformsToRescale)
        if (auto* rect = ref.Get()) rect->SetLocalScale({_scaleValue, _scaleValue, 1.0f});
}

}  // namespace Game
