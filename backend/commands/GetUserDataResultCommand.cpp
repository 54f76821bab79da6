/*
 * Copies three user data entries, the owned patterns, the daily reward flag and the days in a row,
 * from text into the stored profile. Each field is reset before its entry is looked up, so a
 * missing or unreadable entry leaves the default and not an earlier value. Entry finds the text
 * and logs a missing key, and the parsing is done in Execute, which stores the profile once all
 * three are settled.
 */
#include "backend/commands/GetUserDataResultCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "backend/commands/JsonRecordReader.h"
#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/commands/ProfileAccess.h"
#include "backend/records/PatternsOwnedData.h"
#include "platform/backend/BackendKeys.h"

namespace Game::Commands {

namespace {

using Platform::Backend::BackendKeys;

// The pointer leads into the result's own map, so it is valid only while the caller holds that
// result. Null data and a missing key look the same to the caller: a log line and null.
const std::string* Entry(const Platform::Backend::GetUserDataResult* data, const char* key) {
    if (data) {
        if (auto it = data->Data.find(key); it != data->Data.end()) return &it->second.Value;
    }
    Engine::Log::Error(std::string("[GetUserDataResultCommand] user data \"") + key + "\" is missing, its default is used");
    return nullptr;
}

void Unreadable(const char* key, const std::string& text) {
    Engine::Log::Error(std::string("[GetUserDataResultCommand] user data \"") + key + "\" cannot be read (\"" + text +
                       "\"), its default is used");
}

}  // namespace

void GetUserDataResultCommand::Inject(Platform::Container& container) {
    _dataHolderManager = container.Resolve<MetaEngine::DataHolder::DataHolderManager>();
}

void GetUserDataResultCommand::Execute(std::shared_ptr<const Platform::Backend::GetUserDataResult> data) {
    auto profile = StoredProfile(*_dataHolderManager, "GetUserDataResultCommand");

    profile->PatternsOwned.clear();
    if (const std::string* owned = Entry(data.get(), BackendKeys::kPatternsOwned)) {
        if (auto record = ReadJsonRecord<PatternsOwnedData>(*owned, "[GetUserDataResultCommand] user data \"patterns_owned\""))
            profile->PatternsOwned = std::move(record->PatternsOwned);
    }

    profile->HaveDailyReward = false;
    if (const std::string* have = Entry(data.get(), BackendKeys::kHaveDailyRewards)) {
        std::string word = *have;
        // Lower-casing makes "True" and "TRUE" count as true. The parameter is unsigned char
        // because std::tolower is undefined for negative values other than EOF.
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        if (word == "true") profile->HaveDailyReward = true;
        else if (word != "false") Unreadable(BackendKeys::kHaveDailyRewards, *have);
    }

    profile->DaysInRow = 0;
    if (const std::string* days = Entry(data.get(), BackendKeys::kDaysInRow)) {
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(days->data(), days->data() + days->size(), value);
        // Both checks are needed: from_chars reads "7a" as 7 without an error and merely stops at
        // the "a". Empty text and numbers beyond 32 bits fail through ec, and in each case
        // DaysInRow stays 0.
        if (ec == std::errc() && end == days->data() + days->size()) profile->DaysInRow = value;
        else Unreadable(BackendKeys::kDaysInRow, *days);
    }

    _dataHolderManager->SetData(profile);
    SignalBus()->Fire<MainResponseReceivedSignal>();
}

}  // namespace Game::Commands
