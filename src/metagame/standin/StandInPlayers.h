#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "metagame/standin/StandInPlayer.h"

namespace torvane::standin {

// Every player of the stand-in by access token, kept in one JSON file when a file is given.
// A save writes a temporary file beside it and renames it over the old one, so the file on disk
// is always either the old or the new whole set.
class StandInPlayers {
public:
    explicit StandInPlayers(std::filesystem::path file = {}) : _file(std::move(file)) {}

    // A missing file is an empty set; a file that cannot be read is refused (and left untouched).
    // A player it cannot read is set aside, logged and kept as it was in the next save, so one
    // broken record never keeps the others from being served.
    bool Load(std::string& error);
    bool Save(std::string& error) const;

    StandInPlayer* Find(const std::string& accessToken);
    const StandInPlayer* Find(const std::string& accessToken) const;
    StandInPlayer& Add(StandInPlayer player);
    std::vector<const StandInPlayer*> All() const;
    const std::filesystem::path& File() const { return _file; }
    const std::vector<nlohmann::json>& SetAside() const { return _setAside; }

private:
    std::filesystem::path _file;
    std::map<std::string, StandInPlayer> _players;
    std::vector<nlohmann::json> _setAside;
};

}  // namespace torvane::standin
