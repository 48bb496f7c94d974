#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "metagame/standin/StandInPlayer.h"
#include "metagame/standin/StandInStore.h"

namespace torvane::standin {

// Every player of the stand-in by access token. With a file given, the players live in a SQLite
// database beside it (the file's name with ".db"), written one transaction per change; the
// JSON file itself is read once, when the database is new, and written as an export. An export
// writes a temporary file beside it and renames it over the old one, so the file on disk is
// always either the old or the new whole set.
class StandInPlayers {
public:
    explicit StandInPlayers(std::filesystem::path file = {}) : _file(std::move(file)) {}

    // A missing file is an empty set; a file that cannot be read is refused (and left untouched).
    // A player it cannot read is set aside, logged and kept as it was, so one broken record never
    // keeps the others from being served.
    bool Load(std::string& error);
    // Writes the JSON export.
    bool Save(std::string& error) const;

    StandInPlayer* Find(const std::string& accessToken);
    const StandInPlayer* Find(const std::string& accessToken) const;
    StandInPlayer& Add(StandInPlayer player);
    std::vector<const StandInPlayer*> All() const;
    const std::filesystem::path& File() const { return _file; }
    std::filesystem::path DatabaseFile() const;
    const std::vector<nlohmann::json>& SetAside() const { return _setAside; }

    // The changes that keep the named players as they are now.
    void Changes(const std::set<std::string>& accessTokens, std::vector<StandInStore::Change>& out) const;
    // The database, open once Load has run with a file; closed without one.
    StandInStore& Store() { return _store; }

private:
    bool ReadJson(std::map<std::string, StandInPlayer>& players, std::vector<nlohmann::json>& setAside, std::string& error) const;

    std::filesystem::path _file;
    std::map<std::string, StandInPlayer> _players;
    std::vector<nlohmann::json> _setAside;
    StandInStore _store;
};

}  // namespace torvane::standin
