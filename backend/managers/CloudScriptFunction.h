#pragma once

#include <string_view>

namespace Game {

// The server functions the game calls; only the member's name crosses the wire.
enum class CloudScriptFunction {
    UseBombHandler,
    UseHintHandler,
    AddBombForAdsHandler,
    AddHintForAdsHandler,
    ClaimDailyRewardHandler,
};

constexpr std::string_view ToString(CloudScriptFunction function) {
    switch (function) {
        case CloudScriptFunction::UseBombHandler: return "UseBombHandler";
        case CloudScriptFunction::UseHintHandler: return "UseHintHandler";
        case CloudScriptFunction::AddBombForAdsHandler: return "AddBombForAdsHandler";
        case CloudScriptFunction::AddHintForAdsHandler: return "AddHintForAdsHandler";
        case CloudScriptFunction::ClaimDailyRewardHandler: return "ClaimDailyRewardHandler";
    }
    return "";
}

}  // namespace Game
