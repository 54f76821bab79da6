#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform::Backend {

class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const std::string& message, int code = 0) : std::runtime_error(message), Code(code) {}
    // SQLite's extended result code, 0 when the error is our own.
    int Code;
    // The file is not a database, or is damaged.
    bool IsDamagedFile() const;
};

class SqliteDatabase;

// A prepared statement of a SqliteDatabase, reset when the handle goes away.
// Values only ever reach SQL through Bind.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters from 1.
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    SqliteStatement& Bind(int index, std::string_view value);
    SqliteStatement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    SqliteStatement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    SqliteStatement& BindNull(int index);

    // True while a row is available.
    bool Step();
    // Runs to the end; returns the number of rows changed.
    int Run();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    SqliteDatabase& _db;
    sqlite3_stmt* _statement;
};

// One connection to a SQLite file: WAL journal, foreign keys on, a busy wait
// so that several connections (threads or processes) take turns. Statements
// are prepared once per text and reused. One thread at a time per
// connection; each thread or process opens its own.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    SqliteStatement Prepare(std::string_view sql);
    // Runs a fixed script (schema changes); never with outside values.
    void ExecuteScript(const char* sql);
    std::int64_t UserVersion();
    void SetUserVersion(std::int64_t version);
    int Changes() const;
    const std::string& Path() const { return _path; }

    [[noreturn]] void Fail(const std::string& what) const;

private:
    std::string _path;
    sqlite3* _db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _cache;
};

// One transaction: committed by Commit, rolled back when left without it.
// Write transactions take the write lock at once, so two writers never
// deadlock upgrading a read.
class SqliteTransaction {
public:
    enum class Kind { Read, Write };
    SqliteTransaction(SqliteDatabase& db, Kind kind);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteDatabase& _db;
    bool _open = true;
};

}  // namespace Platform::Backend
