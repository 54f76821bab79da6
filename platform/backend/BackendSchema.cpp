/*
 * Brings a database's tables to the current schema by running SQL scripts in order, with SQLite's
 * user_version recording how many of them have been applied.
 */
#include "platform/backend/BackendSchema.h"

#include <string>

#include "platform/backend/SqliteDatabase.h"

namespace Platform::Backend {

namespace {

// The primary key on (kind, key) ties an identity to one player, while a player may hold several.
// The CHECK makes a write that would leave a currency below 0 fail.
constexpr const char* kVersionOne = R"sql(
CREATE TABLE players (
    id TEXT PRIMARY KEY,
    created INTEGER NOT NULL,
    last_login INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE identities (
    kind TEXT NOT NULL,
    key TEXT NOT NULL,
    player_id TEXT NOT NULL REFERENCES players(id),
    PRIMARY KEY (kind, key)
);
CREATE INDEX identities_by_player ON identities(player_id);
CREATE TABLE user_data (
    player_id TEXT NOT NULL REFERENCES players(id),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    updated INTEGER NOT NULL,
    PRIMARY KEY (player_id, key)
);
CREATE TABLE statistics (
    player_id TEXT NOT NULL REFERENCES players(id),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (player_id, name)
);
CREATE TABLE currencies (
    player_id TEXT NOT NULL REFERENCES players(id),
    code TEXT NOT NULL,
    amount INTEGER NOT NULL CHECK (amount >= 0),
    PRIMARY KEY (player_id, code)
);
CREATE TABLE title_data (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id TEXT,
    name TEXT NOT NULL,
    body TEXT NOT NULL,
    at INTEGER NOT NULL
);
)sql";

// Players that already exist get NULL in both new columns.
constexpr const char* kVersionTwo = R"sql(
ALTER TABLE players ADD COLUMN last_claim_day INTEGER;
ALTER TABLE players ADD COLUMN last_rollover_day INTEGER;
)sql";

// Entry v takes version v to v + 1, so a new step goes at the end and kVersion rises with it.
constexpr const char* kSteps[] = {kVersionOne, kVersionTwo};

}  // namespace

const char* BackendSchema::VersionOneScript() { return kVersionOne; }

void BackendSchema::Migrate(SqliteDatabase& db) {
    for (;;) {
        SqliteTransaction transaction(db, SqliteTransaction::Kind::Write);
        // Read inside the transaction that applies the step, so script and version number are
        // committed together. A new database starts at 0, runs one script in each of two passes
        // and returns in the third.
        std::int64_t version = db.UserVersion();
        if (version > kVersion)
            throw SqliteError(db.Path() + ": the database has schema version " + std::to_string(version) +
                              ", newer than this game's " + std::to_string(kVersion));
        if (version == kVersion) return;
        db.ExecuteScript(kSteps[version]);
        db.SetUserVersion(version + 1);
        transaction.Commit();
    }
}

}  // namespace Platform::Backend
