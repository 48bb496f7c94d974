/*
 * Stores keyed JSON text in three SQLite tables of the same shape and reads it back row by row.
 * Open must succeed before Read or Write, since both use the one connection it sets up. The
 * database's user_version links the calls: Open reports fresh while it is 0, and Write sets it to
 * 1 in the same transaction as the records.
 */
#include "metagame/standin/StandInStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <memory>

namespace torvane::standin {

namespace {

// SQL cannot bind a table name as a parameter, so these fixed names are joined into the statement
// text.
const char* TableName(StandInStore::Table table) {
    switch (table) {
        case StandInStore::Table::Players: return "players";
        case StandInStore::Table::SetAside: return "set_aside";
        case StandInStore::Table::Matches: return "matches";
    }
    return "players";
}

// Lets a unique_ptr finalize its statement on every way out of a scope. A statement left open
// would make sqlite3_close refuse to close the connection.
struct Finalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

}  // namespace

StandInStore::~StandInStore() {
    if (_database) sqlite3_close(_database);
}

bool StandInStore::Run(const char* statement, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(_database, statement, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite allocates the message, so it is copied into error before being freed; sqlite3_free
    // accepts null.
    error = message ? message : sqlite3_errmsg(_database);
    sqlite3_free(message);
    return false;
}

bool StandInStore::Open(const std::filesystem::path& file, bool& fresh, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the error text and must be
        // closed. It is null only when there was no memory for it.
        error = "cannot open " + file.string() + ": " + (_database ? sqlite3_errmsg(_database) : "out of memory");
        if (_database) sqlite3_close(_database);
        _database = nullptr;
        return false;
    }
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(_database, 5000);
    std::int32_t version = 0;
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(_database, "PRAGMA user_version", -1, &raw, nullptr);
        Statement statement(raw);
        if (statement && sqlite3_step(statement.get()) == SQLITE_ROW) version = sqlite3_column_int(statement.get(), 0);
    }
    // A new database has version 0, and creating the tables below does not change it. A run that
    // stops before its first Write is therefore fresh again next time.
    fresh = version == 0;
    // FULL: each commit reaches the disk before the stand-in answers.
    const bool ready = Run("PRAGMA journal_mode=WAL", error) && Run("PRAGMA synchronous=FULL", error) &&
                       Run("CREATE TABLE IF NOT EXISTS players (key TEXT PRIMARY KEY, record TEXT NOT NULL);"
                           "CREATE TABLE IF NOT EXISTS set_aside (key TEXT PRIMARY KEY, record TEXT NOT NULL);"
                           "CREATE TABLE IF NOT EXISTS matches (key TEXT PRIMARY KEY, record TEXT NOT NULL);",
                           error);
    if (!ready) {
        error = "cannot prepare " + file.string() + ": " + error;
        // Closing and clearing the handle makes IsOpen answer false after a failed setup.
        sqlite3_close(_database);
        _database = nullptr;
    }
    return ready;
}

// Calls each once per row, in no set order. Rows handed over before a failure are not taken back,
// so a caller must drop them when this returns false, as Load does with its local sets.
bool StandInStore::Read(Table table, const std::function<void(const std::string& key, const std::string& record)>& each,
                        std::string& error) {
    const std::string query = std::string("SELECT key, record FROM ") + TableName(table);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_database, query.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_database);
        return false;
    }
    Statement statement(raw);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const auto* record = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1));
        // SQLite's text pointers last only until the next step; the callback gets string copies,
        // with a null column as an empty string.
        each(key ? key : "", record ? record : "");
    }
    if (step != SQLITE_DONE) {
        error = sqlite3_errmsg(_database);
        return false;
    }
    return true;
}

bool StandInStore::Write(const std::vector<Change>& changes, std::string& error) {
    // IMMEDIATE takes the write lock at once, so a busy database fails here, before any change is
    // applied.
    if (!Run("BEGIN IMMEDIATE", error)) return false;
    for (const auto& change : changes) {
        // Changes run in list order, so the last one for a key wins. Removing a key that is not
        // there counts as success.
        const std::string sql = change.record
                                    ? std::string("INSERT OR REPLACE INTO ") + TableName(change.table) + " (key, record) VALUES (?1, ?2)"
                                    : std::string("DELETE FROM ") + TableName(change.table) + " WHERE key = ?1";
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(_database, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(_database);
            // The rollback reports into its own string, so the error that caused it is the one the
            // caller sees.
            std::string ignored;
            Run("ROLLBACK", ignored);
            return false;
        }
        Statement statement(raw);
        sqlite3_bind_text(statement.get(), 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
        if (change.record)
            sqlite3_bind_text(statement.get(), 2, change.record->data(), static_cast<int>(change.record->size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement.get()) != SQLITE_DONE) {
            error = sqlite3_errmsg(_database);
            std::string ignored;
            Run("ROLLBACK", ignored);
            return false;
        }
    }
    // The version is set inside the transaction, so it and the records take effect together, even
    // for an empty list.
    if (!Run("PRAGMA user_version=1", error) || !Run("COMMIT", error)) {
        std::string ignored;
        // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
        Run("ROLLBACK", ignored);
        return false;
    }
    return true;
}

}  // namespace torvane::standin
