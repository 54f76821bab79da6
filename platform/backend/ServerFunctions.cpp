/*
 * Builds the table of functions that spend, add or award a player's currencies. Each takes a
 * FunctionContext, reads and changes that player's records through its Store, and returns a JSON
 * reply. A refusal leaves as a thrown FunctionRefusal, never as a return value, so a caller must
 * catch it.
 */
#include "platform/backend/ServerFunctions.h"

#include "platform/backend/BackendKeys.h"
#include "platform/backend/BackendStore.h"
#include "platform/backend/DailyRewards.h"

namespace Platform::Backend {

namespace {

// The lambda keeps the pointer rather than a copy of the text, so code must outlive the returned
// function.
ServerFunction Spend(const char* code) {
    return [code](FunctionContext& context) -> nlohmann::json {
        auto balance = context.Store.SpendOne(context.PlayerId, code);
        if (!balance) throw FunctionRefusal("InsufficientFunds", std::string("No ") + code + " left to use");
        return {{code, *balance}};
    };
}

ServerFunction AddOne(const char* code) {
    return [code](FunctionContext& context) -> nlohmann::json {
        return {{code, context.Store.AddCurrency(context.PlayerId, code, 1)}};
    };
}

nlohmann::json ClaimDailyReward(FunctionContext& context) {
    bool forAds = false;
    if (context.Argument.is_object() && context.Argument.contains(BackendKeys::kForAds)) {
        const auto& value = context.Argument[BackendKeys::kForAds];
        // A value such as 1 or "true" is refused, not converted; a missing argument or key means
        // false.
        if (!value.is_boolean()) throw FunctionRefusal("InvalidArgument", "ForAds must be true or false");
        forAds = value.get<bool>();
    }
    // This is a local copy, so the refusal below leaves the stored daily state untouched.
    DailyState state = context.Store.Daily(context.PlayerId);
    auto day = Claim(state, context.Time.LocalDay);
    if (!day) throw FunctionRefusal("NoDailyReward", "Today's daily reward has already been claimed");

    DailyRewardTable table = DailyRewardTable::Default();
    if (auto text = context.Store.TitleDataValue(BackendKeys::kDailyRewardsTitleKey)) {
        // The default table stays in force when the title data is missing or does not parse.
        if (auto stored = DailyRewardTable::FromJson(*text)) table = *stored;
    }
    DailyReward reward = table.Reward(*day, forAds);
    // Starting from an explicit object makes an empty grant {} instead of null. With Bombs 2 and
    // Hints 0, only the bomb currency is listed and added.
    nlohmann::json granted = nlohmann::json::object();
    if (reward.Bombs > 0) granted[BackendKeys::kBombCurrency] = reward.Bombs;
    if (reward.Hints > 0) granted[BackendKeys::kHintCurrency] = reward.Hints;
    for (const auto& [code, amount] : granted.items()) context.Store.AddCurrency(context.PlayerId, code, amount.get<std::int32_t>());
    context.Store.SetDaily(context.PlayerId, state, context.Time.UnixSeconds);
    return {{"Day", *day}, {"ForAds", forAds}, {"Granted", granted}};
}

}  // namespace

const std::map<std::string, ServerFunction>& ServerFunctions::All() {
    static const std::map<std::string, ServerFunction> functions = {
        {"UseBombHandler", Spend(BackendKeys::kBombCurrency)},
        {"UseHintHandler", Spend(BackendKeys::kHintCurrency)},
        {"AddBombForAdsHandler", AddOne(BackendKeys::kBombCurrency)},
        {"AddHintForAdsHandler", AddOne(BackendKeys::kHintCurrency)},
        {"ClaimDailyRewardHandler", &ClaimDailyReward},
    };
    return functions;
}

}  // namespace Platform::Backend
