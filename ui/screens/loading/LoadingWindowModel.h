#pragma once

#include "platform/rx/ObservableValue.h"
#include "ui/framework/WindowData.h"

namespace Game {

// The loading fraction, 0 to 1, and whether a failed start-up request
// waits for the player's retry.
class LoadingWindowModel final : public MetaEngine::Model {
public:
    Platform::ObservableValue<float> Percent{0.0f};
    Platform::ObservableValue<bool> RetryShown{false};
};

}  // namespace Game
