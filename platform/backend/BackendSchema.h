#pragma once

#include <cstdint>

namespace Platform::Backend {

class SqliteDatabase;

// The embedded backend's tables, versioned in SQLite's user_version.
// Version 1: players, identities, user data, statistics, currencies, title
// data, events. Version 2: the daily reward's bookkeeping days on players.
struct BackendSchema final {
    static constexpr std::int64_t kVersion = 2;

    // Brings the database up to kVersion, one migration per step, each in its
    // own transaction. A database newer than this build is refused.
    static void Migrate(SqliteDatabase& db);
    // The first version's script, for tests of the migration.
    static const char* VersionOneScript();
};

}  // namespace Platform::Backend
