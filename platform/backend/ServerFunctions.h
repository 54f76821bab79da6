#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/backend/CallTime.h"

namespace Platform::Backend {

class BackendStore;

// What a server function sees: the store inside the call's transaction, the
// calling player, the call's time and its JSON argument (null when none).
struct FunctionContext {
    BackendStore& Store;
    const std::string& PlayerId;
    const CallTime& Time;
    const nlohmann::json& Argument;
};

// A function's refusal; its changes are rolled back and the caller gets a
// result with this error.
class FunctionRefusal : public std::runtime_error {
public:
    FunctionRefusal(std::string error, const std::string& message)
        : std::runtime_error(message), Error(std::move(error)) {}
    std::string Error;
};

using ServerFunction = std::function<nlohmann::json(FunctionContext&)>;

// The server functions the game calls, by name:
//   UseBombHandler / UseHintHandler      take one "BM" / "HN"; refused ("InsufficientFunds") at 0
//   AddBombForAdsHandler / AddHintForAdsHandler   add one
//   ClaimDailyRewardHandler {ForAds}     the streak day's reward from the title data's
//                                        "DailyRewards" (ours when missing), doubled ForAds;
//                                        refused ("NoDailyReward") when none is waiting
struct ServerFunctions final {
    static const std::map<std::string, ServerFunction>& All();
};

}  // namespace Platform::Backend
