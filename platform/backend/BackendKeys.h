#pragma once

namespace Platform::Backend {

// Names the embedded backend and the game share: user data keys, currency
// codes, title data keys and the server functions' argument.
struct BackendKeys final {
    static constexpr const char* kPatternsOwned = "patterns_owned";         // {"PatternsOwned":[ids]}
    static constexpr const char* kHaveDailyRewards = "have_daily_rewards";  // "true" / "false"
    static constexpr const char* kDaysInRow = "days_in_row";                // "1" .. "7"
    static constexpr const char* kBombCurrency = "BM";
    static constexpr const char* kHintCurrency = "HN";
    static constexpr const char* kCategoriesTitleKey = "Categories";
    static constexpr const char* kDailyRewardsTitleKey = "DailyRewards";  // the seven-day table
    static constexpr const char* kForAds = "ForAds";
    static constexpr const char* kDefaultRemovedAdsStatistic = "RemovedAds";
};

}  // namespace Platform::Backend
