/*
 * Plays login calendars through RollOver and Claim and checks the streak after each step, then
 * checks the reward table's amounts and its JSON form. A calendar is a Story of Steps run against
 * one DailyState, so what a step expects depends on the steps before it. The day numbers are
 * handed in by the test, so no clock takes part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/DailyRewards.h"

namespace {

using Platform::Backend::Claim;
using Platform::Backend::DailyReward;
using Platform::Backend::DailyRewardTable;
using Platform::Backend::DailyState;
using Platform::Backend::RollOver;

// One step of a player's calendar: log in on `day`, maybe claim, then what the game reads.
struct Step {
    // Stories start from different numbers such as 10, 50 or 100, and the first login gives a
    // streak of 1 in each of them.
    std::int64_t day;
    bool claim;
    bool haveAfterLogin;
    // Also the value a granted claim must return, since claiming spends the reward without moving
    // the count.
    int daysAfterLogin;
    bool claimGranted;  // only read when claim
};

struct Story {
    // Becomes part of the generated test name, so it must be unique here and hold no spaces or
    // punctuation.
    const char* name;
    std::vector<Step> steps;
};

class RolloverTest : public ::testing::TestWithParam<Story> {};

TEST_P(RolloverTest, FollowsTheStreak) {
    const Story& story = GetParam();
    // A story without steps would pass without checking anything.
    ASSERT_FALSE(story.steps.empty());
    DailyState state;  // a new account: a reward waiting on day 1
    int index = 0;
    for (const Step& step : story.steps) {
        SCOPED_TRACE("step " + std::to_string(index++) + " on day " + std::to_string(step.day));
        // Every login rolls the state forward, repeated ones included, and the result feeds the
        // next step.
        state = RollOver(state, step.day);
        EXPECT_EQ(state.HaveReward, step.haveAfterLogin);
        EXPECT_EQ(state.DaysInRow, step.daysAfterLogin);
        if (step.claim) {
            auto claimed = Claim(state, step.day);
            EXPECT_EQ(claimed.has_value(), step.claimGranted);
            if (claimed) {
                EXPECT_EQ(*claimed, step.daysAfterLogin);
            }
            // Holds for refused claims too: a grant has just spent the reward, and a refusal had
            // none waiting.
            EXPECT_FALSE(state.HaveReward);
        }
    }
}

// In AMissedDayStartsOver the claims on 50, 51 and 52 reach 3, nobody logs in on 53, and 54 is
// back at 1. In AnUnclaimedDayCountsAsMissed the login on 51 shows 2 but is not claimed, so 52 is
// back at 1 as well.
INSTANTIATE_TEST_SUITE_P(
    Calendars, RolloverTest,
    ::testing::Values(
        Story{"ConsecutiveDaysCountUp",
              {{100, true, true, 1, true}, {101, true, true, 2, true}, {102, true, true, 3, true}}},
        Story{"DaySevenIsFollowedByOne",
              {{10, true, true, 1, true},
               {11, true, true, 2, true},
               {12, true, true, 3, true},
               {13, true, true, 4, true},
               {14, true, true, 5, true},
               {15, true, true, 6, true},
               {16, true, true, 7, true},
               {17, true, true, 1, true},
               {18, false, true, 2, false}}},
        Story{"AMissedDayStartsOver",
              {{50, true, true, 1, true}, {51, true, true, 2, true}, {52, true, true, 3, true}, {54, false, true, 1, false}}},
        Story{"AnUnclaimedDayCountsAsMissed",
              {{50, true, true, 1, true}, {51, false, true, 2, false}, {52, false, true, 1, false}}},
        Story{"ASecondLoginTheSameDayChangesNothing",
              {{70, true, true, 1, true}, {71, false, true, 2, false}, {71, true, true, 2, true}, {71, false, false, 2, false}}},
        Story{"ASecondClaimTheSameDayGrantsNothing", {{30, true, true, 1, true}, {30, true, false, 1, false}}},
        Story{"AClockSetBackChangesNothing", {{40, true, true, 1, true}, {41, true, true, 2, true}, {39, false, false, 2, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyRewardTableTest, LaterDaysGiveMoreAndAdsDouble) {
    auto table = DailyRewardTable::Default();
    int previous = 0;
    for (int day = 1; day <= 7; ++day) {
        DailyReward plain = table.Reward(day, false);
        int total = plain.Bombs + plain.Hints;
        // Neighbouring days may be equal; the strict comparison of day 7 with day 1 after the loop
        // is what rules out a flat table.
        EXPECT_GE(total, previous) << "day " << day;
        EXPECT_GT(total, 0) << "day " << day;
        previous = total;
        DailyReward ads = table.Reward(day, true);
        EXPECT_EQ(ads.Bombs, plain.Bombs * 2);
        EXPECT_EQ(ads.Hints, plain.Hints * 2);
    }
    EXPECT_GT(table.Reward(7, false).Bombs + table.Reward(7, false).Hints,
              table.Reward(1, false).Bombs + table.Reward(1, false).Hints);
    EXPECT_EQ(table.Reward(1, false), (DailyReward{1, 1}));
    EXPECT_EQ(table.Reward(7, false), (DailyReward{5, 5}));
}

TEST(DailyRewardTableTest, TravelsAsJsonAndRefusesMalformedTables) {
    auto table = DailyRewardTable::Default();
    auto back = DailyRewardTable::FromJson(table.ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Days, table.Days);
    // Pins the key order and the absence of spaces in the text, which comparing the parsed tables
    // would not notice.
    EXPECT_EQ(table.ToJson().substr(0, 33), R"({"Days":[{"Bombs":1,"Hints":1},{")");

    // In turn: no text, an array as the root, no days, one day instead of seven, seven entries led
    // by a negative amount, and text that is not JSON.
    for (const char* bad : {"", "[]", "{\"Days\":[]}", "{\"Days\":[{\"Bombs\":1,\"Hints\":1}]}",
                            R"({"Days":[{"Bombs":-1,"Hints":1},{},{},{},{},{},{}]})", "not json"}) {
        EXPECT_FALSE(DailyRewardTable::FromJson(bad).has_value()) << bad;
    }
}

}  // namespace
