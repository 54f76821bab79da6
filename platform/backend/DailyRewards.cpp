/*
 * Keeps the seven-day reward streak: a table of what each day grants and two functions that move a
 * player's state. RollOver makes a reward wait and sets its streak day; Claim takes it and notes
 * the date, from which the next RollOver decides whether the streak goes on.
 */
#include "platform/backend/DailyRewards.h"

#include <nlohmann/json.hpp>

namespace Platform::Backend {

DailyRewardTable DailyRewardTable::Default() {
    return DailyRewardTable{{{
        {1, 1},
        {2, 1},
        {2, 2},
        {3, 2},
        {3, 3},
        {4, 3},
        {5, 5},
    }}};
}

std::string DailyRewardTable::ToJson() const {
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (const auto& day : Days) days.push_back({{"Bombs", day.Bombs}, {"Hints", day.Hints}});
    return nlohmann::ordered_json{{"Days", days}}.dump();
}

std::optional<DailyRewardTable> DailyRewardTable::FromJson(const std::string& text) {
    // Parsing without exceptions turns bad JSON into a discarded value, which fails the object
    // test below.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("Days") || !json["Days"].is_array() || json["Days"].size() != 7)
        return std::nullopt;
    DailyRewardTable table;
    for (std::size_t i = 0; i < 7; ++i) {
        const auto& day = json["Days"][i];
        if (!day.is_object()) return std::nullopt;
        for (const char* member : {"Bombs", "Hints"}) {
            if (!day.contains(member) || !day[member].is_number_integer() || day[member].get<std::int64_t>() < 0 ||
                day[member].get<std::int64_t>() > 1000)
                return std::nullopt;
        }
        table.Days[i] = {day["Bombs"].get<std::int32_t>(), day["Hints"].get<std::int32_t>()};
    }
    return table;
}

DailyReward DailyRewardTable::Reward(int day, bool forAds) const {
    // A day outside the table pays as day 1.
    if (day < 1 || day > 7) day = 1;
    DailyReward reward = Days[static_cast<std::size_t>(day - 1)];
    if (forAds) {
        reward.Bombs *= 2;
        reward.Hints *= 2;
    }
    return reward;
}

DailyState RollOver(DailyState state, std::int64_t today) {
    if (state.LastRolloverDay && today <= *state.LastRolloverDay) return state;
    state.LastRolloverDay = today;
    if (!state.LastClaimDay) {
        state.HaveReward = true;
        state.DaysInRow = 1;
        return state;
    }
    std::int64_t since = today - *state.LastClaimDay;
    // Also met after a claim past midnight: rolled over on day 101, claimed on 102, login on 102.
    if (since <= 0) return state;  // claimed today already
    if (since == 1) {
        // Streak day 3 claimed on day 100 becomes 4 on day 101; with the next login on 102 it is
        // 1.
        state.DaysInRow = state.DaysInRow >= 1 && state.DaysInRow < 7 ? state.DaysInRow + 1 : 1;
    } else {
        state.DaysInRow = 1;
    }
    state.HaveReward = true;
    return state;
}

std::optional<std::int32_t> Claim(DailyState& state, std::int64_t today) {
    if (!state.HaveReward) return std::nullopt;
    if (state.DaysInRow < 1 || state.DaysInRow > 7) state.DaysInRow = 1;
    state.HaveReward = false;
    state.LastClaimDay = today;
    // DaysInRow keeps the claimed day, so RollOver can count on from it.
    return state.DaysInRow;
}

}  // namespace Platform::Backend
