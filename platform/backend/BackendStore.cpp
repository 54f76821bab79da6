/*
 * Turns the backend's SQLite rows into model types and back, preparing a statement for each query
 * and binding its values by position, never pasting them into the SQL. Readers step through a
 * query and copy its rows out; most writers upsert, so a caller need not know whether a row
 * exists. Nothing here begins or commits a transaction, so a method that writes to several tables,
 * such as SetDaily, is whole only inside the caller's. A player's daily state is split: the two
 * day numbers sit in the player's row, the reward flag and the streak in user data.
 */
#include "platform/backend/BackendStore.h"

#include <sodium.h>

#include <climits>

#include "platform/backend/BackendKeys.h"
#include "platform/backend/SqliteDatabase.h"

namespace Platform::Backend {

namespace {

// Writes eight random bytes as sixteen hex digits, high half first: the byte 0x2F becomes "2F".
std::string RandomPlayerId() {
    // libsodium wants its initialisation before its random functions are used; the static runs it
    // once, at the first id, even when several threads arrive together.
    static const bool ready = sodium_init() >= 0;
    (void)ready;
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    static const char* digits = "0123456789ABCDEF";
    std::string id;
    for (unsigned char b : bytes) {
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

// SQLite integers have 64 bits and the models 32. A stored 3000000000 is read as 2147483647
// instead of wrapping to a negative number.
std::int32_t Clamp(std::int64_t value) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(INT_MIN, std::min<std::int64_t>(INT_MAX, value)));
}

}  // namespace

std::optional<std::string> BackendStore::FindPlayer(const std::string& kind, const std::string& key) {
    auto q = _db.Prepare("SELECT player_id FROM identities WHERE kind = ?1 AND key = ?2");
    q.Bind(1, kind).Bind(2, key);
    if (q.Step()) return q.Text(0);
    return std::nullopt;
}

// Draws ids until one is free, so a collision costs another round and not a failed insert.
// last_login stays 0 until SetLastLogin is called.
std::string BackendStore::CreatePlayer(std::int64_t now) {
    for (;;) {
        std::string id = RandomPlayerId();
        if (PlayerExists(id)) continue;
        _db.Prepare("INSERT INTO players (id, created, last_login) VALUES (?1, ?2, 0)").Bind(1, id).Bind(2, now).Run();
        return id;
    }
}

bool BackendStore::PlayerExists(const std::string& playerId) {
    auto q = _db.Prepare("SELECT 1 FROM players WHERE id = ?1");
    q.Bind(1, playerId);
    return q.Step();
}

std::vector<std::string> BackendStore::PlayerIds() {
    std::vector<std::string> ids;
    // Players created in the same second are ordered by id, which keeps the list the same from one
    // call to the next.
    auto q = _db.Prepare("SELECT id FROM players ORDER BY created, id");
    while (q.Step()) ids.push_back(q.Text(0));
    return ids;
}

// An identity belongs to one player at a time: linking a (kind, key) pair that is already taken
// moves it to `playerId`, and FindPlayer then no longer leads to the former owner.
void BackendStore::LinkIdentity(const std::string& kind, const std::string& key, const std::string& playerId) {
    _db.Prepare(
           "INSERT INTO identities (kind, key, player_id) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (kind, key) DO UPDATE SET player_id = excluded.player_id")
        .Bind(1, kind)
        .Bind(2, key)
        .Bind(3, playerId)
        .Run();
}

std::vector<std::pair<std::string, std::string>> BackendStore::Identities(const std::string& playerId) {
    std::vector<std::pair<std::string, std::string>> list;
    auto q = _db.Prepare("SELECT kind, key FROM identities WHERE player_id = ?1 ORDER BY kind, key");
    q.Bind(1, playerId);
    while (q.Step()) list.emplace_back(q.Text(0), q.Text(1));
    return list;
}

// An unknown player is no error here: the answer then carries the id with the other fields at
// their defaults.
UserAccountInfo BackendStore::Account(const std::string& playerId) {
    UserAccountInfo info;
    info.PlayerId = playerId;
    {
        auto q = _db.Prepare("SELECT created, last_login FROM players WHERE id = ?1");
        q.Bind(1, playerId);
        if (q.Step()) {
            info.Created = q.Int(0);
            info.LastLogin = q.Int(1);
        }
    }
    for (const auto& [kind, key] : Identities(playerId)) {
        // The flags are or-ed together, so a player may have several identities of one kind and
        // their order does not matter.
        info.HasDevice |= kind == "device";
        info.HasFacebook |= kind == "facebook";
        info.HasApple |= kind == "apple";
    }
    return info;
}

void BackendStore::SetLastLogin(const std::string& playerId, std::int64_t now) {
    _db.Prepare("UPDATE players SET last_login = ?2 WHERE id = ?1").Bind(1, playerId).Bind(2, now).Run();
}

// Joins the two halves that SetDaily writes. Whatever is missing keeps DailyState's default, so a
// player without these entries has a reward waiting on day 1.
DailyState BackendStore::Daily(const std::string& playerId) {
    DailyState state;
    {
        auto q = _db.Prepare("SELECT last_claim_day, last_rollover_day FROM players WHERE id = ?1");
        q.Bind(1, playerId);
        if (q.Step()) {
            // NULL means "never" and leaves the optional empty; read as a number it would pass for
            // day 0, a real date in 1970.
            if (!q.IsNull(0)) state.LastClaimDay = q.Int(0);
            if (!q.IsNull(1)) state.LastRolloverDay = q.Int(1);
        }
    }
    auto data = UserData(playerId);
    if (auto it = data.find(BackendKeys::kHaveDailyRewards); it != data.end())
        state.HaveReward = it->second.Value == "true";
    if (auto it = data.find(BackendKeys::kDaysInRow); it != data.end()) {
        // User data is free text, so the streak may not be a number: "abc" or a value too large
        // for an int throws and counts as 1, while "3x" is read as 3.
        try {
            state.DaysInRow = std::stoi(it->second.Value);
        } catch (...) {
            state.DaysInRow = 1;
        }
    }
    return state;
}

void BackendStore::SetDaily(const std::string& playerId, const DailyState& state, std::int64_t now) {
    auto q = _db.Prepare("UPDATE players SET last_claim_day = ?2, last_rollover_day = ?3 WHERE id = ?1");
    q.Bind(1, playerId);
    // An empty optional has to go back as NULL, since Daily tells "never" from a day number by it.
    if (state.LastClaimDay) q.Bind(2, *state.LastClaimDay);
    else q.BindNull(2);
    if (state.LastRolloverDay) q.Bind(3, *state.LastRolloverDay);
    else q.BindNull(3);
    q.Run();
    SetUserData(playerId, BackendKeys::kHaveDailyRewards, state.HaveReward ? "true" : "false", now);
    SetUserData(playerId, BackendKeys::kDaysInRow, std::to_string(state.DaysInRow), now);
}

std::map<std::string, UserDataRecord> BackendStore::UserData(const std::string& playerId) {
    std::map<std::string, UserDataRecord> data;
    auto q = _db.Prepare("SELECT key, value, updated FROM user_data WHERE player_id = ?1");
    q.Bind(1, playerId);
    while (q.Step()) data[q.Text(0)] = UserDataRecord{q.Text(1), q.Int(2)};
    return data;
}

void BackendStore::SetUserData(const std::string& playerId, const std::string& key, const std::string& value,
                               std::int64_t now) {
    // `excluded` is the row that could not be inserted, so an existing entry takes the new value
    // and time. The time moves on even when the value is unchanged.
    _db.Prepare(
           "INSERT INTO user_data (player_id, key, value, updated) VALUES (?1, ?2, ?3, ?4) "
           "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated")
        .Bind(1, playerId)
        .Bind(2, key)
        .Bind(3, value)
        .Bind(4, now)
        .Run();
}

std::map<std::string, std::int32_t> BackendStore::Statistics(const std::string& playerId) {
    std::map<std::string, std::int32_t> stats;
    auto q = _db.Prepare("SELECT name, value FROM statistics WHERE player_id = ?1");
    q.Bind(1, playerId);
    while (q.Step()) stats[q.Text(0)] = Clamp(q.Int(1));
    return stats;
}

void BackendStore::SetStatistic(const std::string& playerId, const std::string& name, std::int32_t value) {
    _db.Prepare(
           "INSERT INTO statistics (player_id, name, value) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value")
        .Bind(1, playerId)
        .Bind(2, name)
        .Bind(3, value)
        .Run();
}

std::map<std::string, std::int32_t> BackendStore::Currencies(const std::string& playerId) {
    std::map<std::string, std::int32_t> currencies;
    auto q = _db.Prepare("SELECT code, amount FROM currencies WHERE player_id = ?1");
    q.Bind(1, playerId);
    while (q.Step()) currencies[q.Text(0)] = Clamp(q.Int(1));
    return currencies;
}

void BackendStore::SetCurrency(const std::string& playerId, const std::string& code, std::int32_t amount) {
    _db.Prepare(
           "INSERT INTO currencies (player_id, code, amount) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (player_id, code) DO UPDATE SET amount = excluded.amount")
        .Bind(1, playerId)
        .Bind(2, code)
        .Bind(3, amount)
        .Run();
}

// `amount` is added to the stored balance, or becomes the balance when the player has no row for
// this code.
std::int32_t BackendStore::AddCurrency(const std::string& playerId, const std::string& code, std::int32_t amount) {
    // SQLite adds in 64 bits and the cap is applied to the sum: 2147483600 plus 100 is stored as
    // 2147483647.
    _db.Prepare(
           "INSERT INTO currencies (player_id, code, amount) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (player_id, code) DO UPDATE SET amount = min(amount + excluded.amount, 2147483647)")
        .Bind(1, playerId)
        .Bind(2, code)
        .Bind(3, amount)
        .Run();
    // Read back rather than computed here, so that the answer is the capped balance as stored.
    return Currencies(playerId)[code];
}

std::optional<std::int32_t> BackendStore::SpendOne(const std::string& playerId, const std::string& code) {
    // The condition and the change are one statement: no balance goes below 0.
    int changed = _db.Prepare("UPDATE currencies SET amount = amount - 1 WHERE player_id = ?1 AND code = ?2 AND amount > 0")
                      .Bind(1, playerId)
                      .Bind(2, code)
                      .Run();
    // No row changed means that the balance was 0 or the currency has no row. Spending the last
    // unit is different: it returns a balance of 0, not an empty optional, so test for a value and
    // not for zero.
    if (changed == 0) return std::nullopt;
    return Currencies(playerId)[code];
}

std::map<std::string, std::string> BackendStore::TitleData() {
    std::map<std::string, std::string> data;
    auto q = _db.Prepare("SELECT key, value FROM title_data");
    while (q.Step()) data[q.Text(0)] = q.Text(1);
    return data;
}

std::optional<std::string> BackendStore::TitleDataValue(const std::string& key) {
    auto q = _db.Prepare("SELECT value FROM title_data WHERE key = ?1");
    q.Bind(1, key);
    if (q.Step()) return q.Text(0);
    return std::nullopt;
}

void BackendStore::SetTitleData(const std::string& key, const std::string& value) {
    _db.Prepare(
           "INSERT INTO title_data (key, value) VALUES (?1, ?2) "
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

// An existing key keeps its value, unlike in SetTitleData. The number of changed rows tells the
// cases apart: true when the key was added, false when it was there already.
bool BackendStore::AddTitleDataIfMissing(const std::string& key, const std::string& value) {
    return _db.Prepare("INSERT OR IGNORE INTO title_data (key, value) VALUES (?1, ?2)").Bind(1, key).Bind(2, value).Run() > 0;
}

// Adds a row at each call, with no upsert, so a repeated event counts again in EventCount.
void BackendStore::RecordEvent(const std::string& playerId, const std::string& name, const std::string& body,
                               std::int64_t now) {
    _db.Prepare("INSERT INTO events (player_id, name, body, at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, playerId)
        .Bind(2, name)
        .Bind(3, body)
        .Bind(4, now)
        .Run();
}

std::int64_t BackendStore::EventCount(const std::string& playerId) {
    auto q = _db.Prepare("SELECT count(*) FROM events WHERE player_id = ?1");
    q.Bind(1, playerId);
    return q.Step() ? q.Int(0) : 0;
}

}  // namespace Platform::Backend
