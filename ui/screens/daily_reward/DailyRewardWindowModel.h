#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/framework/WindowData.h"

namespace Game {

// One day of the seven-day streak as the window shows it: taken or open,
// and what a plain claim on that day grants (the backend's table).
class DailyRewardItemModel final : public MetaEngine::Model {
public:
    explicit DailyRewardItemModel(bool claimed) : Claimed(claimed) {}

    bool Claimed;
    std::int32_t Day = 0;  // 1 to 7
    std::int32_t Bombs = 0;
    std::int32_t Hints = 0;
    bool Current = false;  // today's reward, waiting to be claimed
};

// The streak as it was when the window opened (a snapshot; it does not
// follow the profile while the window is open).
class DailyRewardWindowModel final : public MetaEngine::Model {
public:
    bool NeedToClaim = false;
    std::vector<std::shared_ptr<DailyRewardItemModel>> ItemModels;
};

}  // namespace Game
