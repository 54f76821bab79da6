#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/BackendModels.h"
#include "storage/BaseData.h"

namespace Game {

// The logged-in player as the screens see it, in the data holder; rebuilt at
// every launch by the start-up result commands (account info first), then
// changed by the screens (booster counts, unlocked patterns) and stored again.
struct PlayerProfile : MetaEngine::DataHolder::BaseData {
    std::int32_t BombsAmount = 0;  // currency "BM"
    std::int32_t HintAmount = 0;   // currency "HN"
    Platform::Backend::UserAccountInfo UserAccountInfo;
    std::vector<std::int32_t> PatternsOwned;  // unlocked library patterns
    bool RemovedAds = false;
    bool HaveDailyReward = false;
    std::int32_t DaysInRow = 0;
};

}  // namespace Game
