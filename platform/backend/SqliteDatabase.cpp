/*
 * Wraps one SQLite connection and turns failed calls into SqliteError. Prepare hands out
 * short-lived wrappers over handles that stay in a cache keyed by SQL text, and transactions run
 * through the same cache. Wrappers for the same text share one handle, so finish one before
 * preparing that text again. The connection is opened without SQLite's own mutex, so threads must
 * not use it at the same time.
 */
#include "platform/backend/SqliteDatabase.h"

#include <sqlite3.h>

namespace Platform::Backend {

bool SqliteError::IsDamagedFile() const {
    // The low byte of an extended code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
    int primary = Code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

SqliteStatement::SqliteStatement(SqliteDatabase& db, sqlite3_stmt* statement) : _db(db), _statement(statement) {}

// Resets the handle without finalizing it, because the cache owns it and will hand it out again.
SqliteStatement::~SqliteStatement() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(_statement, index, value) != SQLITE_OK) _db.Fail("bind");
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call. Parameter
// indexes start at 1, column indexes at 0.
SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
    if (sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        _db.Fail("bind");
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index) {
    if (sqlite3_bind_null(_statement, index) != SQLITE_OK) _db.Fail("bind");
    return *this;
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    _db.Fail("step");
}

// Discards any rows. The count is that of the latest INSERT, UPDATE or DELETE, so it means nothing
// after statements such as BEGIN.
int SqliteStatement::Run() {
    while (Step()) {
    }
    return _db.Changes();
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(_statement, column); }

std::string SqliteStatement::Text(int column) const {
    const auto* text = sqlite3_column_text(_statement, column);
    if (!text) return {};
    // The byte count is read after the text, since fetching the text may convert the value; using
    // it also keeps embedded NUL characters.
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)));
}

bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

SqliteDatabase::SqliteDatabase(const std::string& path) : _path(path) {
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        int code = _db ? sqlite3_extended_errcode(_db) : SQLITE_NOMEM;
        // A failed open can still yield a handle that has to be closed; closing null does nothing.
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError("cannot open " + path + ": " + message, code);
    }
    // Waits up to 10 seconds for another connection's lock before reporting busy.
    sqlite3_busy_timeout(_db, 10000);
    sqlite3_extended_result_codes(_db, 1);
    try {
        // The first read of the file: a damaged one fails here.
        ExecuteScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        sqlite3_close(_db);
        _db = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, statement] : _cache) sqlite3_finalize(statement);
    sqlite3_close(_db);
}

SqliteStatement SqliteDatabase::Prepare(std::string_view sql) {
    std::string key(sql);
    auto it = _cache.find(key);
    if (it == _cache.end()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(_db, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                               nullptr) != SQLITE_OK)
            Fail("prepare \"" + key + "\"");
        it = _cache.emplace(std::move(key), statement).first;
    }
    return SqliteStatement(*this, it->second);
}

void SqliteDatabase::ExecuteScript(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(_path + ": " + message, sqlite3_extended_errcode(_db));
    }
}

std::int64_t SqliteDatabase::UserVersion() {
    auto statement = Prepare("PRAGMA user_version");
    return statement.Step() ? statement.Int(0) : 0;
}

void SqliteDatabase::SetUserVersion(std::int64_t version) {
    // A pragma takes no parameters; the value is our own integer.
    ExecuteScript(("PRAGMA user_version=" + std::to_string(version)).c_str());
}

int SqliteDatabase::Changes() const { return sqlite3_changes(_db); }

void SqliteDatabase::Fail(const std::string& what) const {
    throw SqliteError(_path + ": " + what + ": " + sqlite3_errmsg(_db), sqlite3_extended_errcode(_db));
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& db, Kind kind) : _db(db) {
    // BEGIN IMMEDIATE takes the write lock now, so a wait for another writer happens here and not
    // midway through the work.
    _db.Prepare(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

SqliteTransaction::~SqliteTransaction() {
    if (!_open) return;
    try {
        _db.Prepare("ROLLBACK").Run();
    } catch (...) {
        // A failed rollback leaves the database to SQLite's own recovery.
    }
}

void SqliteTransaction::Commit() {
    _db.Prepare("COMMIT").Run();
    // Cleared only after COMMIT succeeds; if it throws, the destructor still attempts the
    // rollback.
    _open = false;
}

}  // namespace Platform::Backend
