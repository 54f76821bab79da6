#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Backend {

// One day of the seven-day streak: what a plain claim grants.
struct DailyReward {
    std::int32_t Bombs = 0;
    std::int32_t Hints = 0;
    bool operator==(const DailyReward&) const = default;
};

// The seven-day table, day 1 first. It travels in the title data under
// "DailyRewards" as {"Days":[{"Bombs":1,"Hints":1}, ...]} so that the daily
// reward window shows what the server grants.
struct DailyRewardTable {
    std::array<DailyReward, 7> Days;

    // Our table: more for later days of the streak.
    static DailyRewardTable Default();
    std::string ToJson() const;
    // The table in `text`, or none when it is not seven days of
    // non-negative amounts.
    static std::optional<DailyRewardTable> FromJson(const std::string& text);
    // What a claim on streak day `day` (1 to 7) grants; doubled after an ad.
    DailyReward Reward(int day, bool forAds) const;
};

// A player's place in the streak. HaveReward and DaysInRow are what the
// game reads (user data); the two days are the server's own bookkeeping,
// days since 1970-01-01 on the device's local calendar.
struct DailyState {
    bool HaveReward = true;
    std::int32_t DaysInRow = 1;
    std::optional<std::int64_t> LastClaimDay;
    std::optional<std::int64_t> LastRolloverDay;

    bool operator==(const DailyState&) const = default;
};

// The rollover at a login on local day `today`: once per new day, a reward
// is waiting again; the streak goes on after a claim yesterday (7 is
// followed by 1) and starts over at 1 after a missed day. A clock set back
// changes nothing.
DailyState RollOver(DailyState state, std::int64_t today);

// A claim on `today`: none when no reward is waiting; otherwise the streak
// day that was claimed, with the state updated (nothing waiting any more).
std::optional<std::int32_t> Claim(DailyState& state, std::int64_t today);

}  // namespace Platform::Backend
