#pragma once

#include "platform/backend/DailyRewards.h"
#include "storage/BaseData.h"

namespace Game {

// The seven-day reward table the server grants from (title data
// "DailyRewards"), for the daily reward window to show; ours when the title
// data has none or cannot be read.
struct DailyRewardSettings : MetaEngine::DataHolder::BaseData {
    Platform::Backend::DailyRewardTable Table = Platform::Backend::DailyRewardTable::Default();
};

}  // namespace Game
