#pragma once

#include <string>

#include "platform/backend/BackendKeys.h"

namespace Game {

// The backend client's settings as the game layer uses them. Bound in the
// container by BackendInstaller.
struct GameBackendSettings {
    std::string TitleId = "quiltora";
    // The player statistic that says ads were removed (a value other than 0).
    std::string RemovedAdsStatisticName = Platform::Backend::BackendKeys::kDefaultRemovedAdsStatistic;
    // The guest login's device identifier (Platform::DeviceId) and what the login reports.
    std::string DeviceId;
    std::string DeviceModel = "Desktop";
    std::string OperatingSystem = "Linux";
};

}  // namespace Game
