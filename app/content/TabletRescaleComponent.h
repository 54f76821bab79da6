#pragma once

#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class RectTransform;
}

namespace Game {

// Scales the listed rectangles up on tablet-shaped screens: whenever it is
// enabled, a main camera aspect of at least 0.66 sets each one's local scale
// to (scale, scale, 1); narrower screens are left alone.
class TabletRescaleComponent final : public Engine::Behaviour {
public:
    TabletRescaleComponent(std::vector<Engine::RectTransform*> transformsToRescale, float scaleValue);

protected:
    void OnEnable() override;

private:
    std::vector<Engine::WeakRef<Engine::RectTransform>> _transformsToRescale;
    float _scaleValue;
};

}  // namespace Game
