#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace torvane::standin {

// The stand-in's durable records in one SQLite database (write-ahead log): players by access
// token, the players set aside because they could not be read, and open matches by id, each as
// its JSON record. Every Write is one transaction, on disk before it returns, so a change the
// stand-in has acknowledged survives a crash of the process.
class StandInStore {
public:
    StandInStore() = default;
    ~StandInStore();
    StandInStore(const StandInStore&) = delete;
    StandInStore& operator=(const StandInStore&) = delete;

    // Opens (or makes) the database; `fresh` tells whether nothing was ever written to it.
    bool Open(const std::filesystem::path& file, bool& fresh, std::string& error);
    bool IsOpen() const { return _database != nullptr; }

    enum class Table { Players, SetAside, Matches };
    // Every record of the table, with its key.
    bool Read(Table table, const std::function<void(const std::string& key, const std::string& record)>& each, std::string& error);

    struct Change {
        Table table;
        std::string key;
        // The record to keep; none removes the key.
        std::optional<std::string> record;
    };
    bool Write(const std::vector<Change>& changes, std::string& error);

private:
    bool Run(const char* statement, std::string& error);

    sqlite3* _database = nullptr;
};

}  // namespace torvane::standin
