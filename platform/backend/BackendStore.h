#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/BackendModels.h"
#include "platform/backend/DailyRewards.h"

namespace Platform::Backend {

class SqliteDatabase;

// The embedded backend's rows, read and written with prepared statements.
// Every operation runs inside the caller's transaction; the store keeps no
// state of its own. Used by one thread at a time, like its connection.
class BackendStore {
public:
    explicit BackendStore(SqliteDatabase& db) : _db(db) {}

    // Players and their login identities ("device", "facebook", "apple").
    std::optional<std::string> FindPlayer(const std::string& kind, const std::string& key);
    std::string CreatePlayer(std::int64_t now);  // a fresh random id
    bool PlayerExists(const std::string& playerId);
    std::vector<std::string> PlayerIds();
    void LinkIdentity(const std::string& kind, const std::string& key, const std::string& playerId);
    std::vector<std::pair<std::string, std::string>> Identities(const std::string& playerId);
    UserAccountInfo Account(const std::string& playerId);
    void SetLastLogin(const std::string& playerId, std::int64_t now);

    DailyState Daily(const std::string& playerId);
    // Writes the bookkeeping days and the two user data entries the game reads.
    void SetDaily(const std::string& playerId, const DailyState& state, std::int64_t now);

    std::map<std::string, UserDataRecord> UserData(const std::string& playerId);
    void SetUserData(const std::string& playerId, const std::string& key, const std::string& value,
                     std::int64_t now);

    std::map<std::string, std::int32_t> Statistics(const std::string& playerId);
    void SetStatistic(const std::string& playerId, const std::string& name, std::int32_t value);

    std::map<std::string, std::int32_t> Currencies(const std::string& playerId);
    void SetCurrency(const std::string& playerId, const std::string& code, std::int32_t amount);
    // Adds `amount` (> 0); returns the new balance.
    std::int32_t AddCurrency(const std::string& playerId, const std::string& code, std::int32_t amount);
    // Takes one unit when the balance has one; the new balance, or none.
    std::optional<std::int32_t> SpendOne(const std::string& playerId, const std::string& code);

    std::map<std::string, std::string> TitleData();
    std::optional<std::string> TitleDataValue(const std::string& key);
    void SetTitleData(const std::string& key, const std::string& value);
    bool AddTitleDataIfMissing(const std::string& key, const std::string& value);

    void RecordEvent(const std::string& playerId, const std::string& name, const std::string& body,
                     std::int64_t now);
    std::int64_t EventCount(const std::string& playerId);

private:
    SqliteDatabase& _db;
};

}  // namespace Platform::Backend
