/*
 * Keeps the players in memory by access token and moves them between that map, the SQLite database
 * and the JSON file. Load takes the JSON file when the database is new and the database otherwise,
 * filling local sets that replace the members only once everything has succeeded. Records that
 * ReadPlayer throws on join a set-aside list, which is stored and exported along with the players.
 * Later edits touch the map alone; they reach the database when a caller hands the output of
 * Changes to the store's Write.
 */
#include "metagame/standin/StandInPlayers.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Debug.h"

namespace torvane::standin {

namespace {

void SetAsideOne(const std::string& where, const std::exception& failure) {
    platform::engine::Debug::LogError("[StandInPlayers] A player of " + where + " is set aside: " + failure.what());
}

// A record without a string access token is keyed by its position in the set-aside list, so the
// entry at index 2 gets "#2".
std::string SetAsideKey(const nlohmann::json& record, std::size_t index) {
    if (record.is_object() && record.contains("accessToken") && record["accessToken"].is_string())
        return record["accessToken"].get<std::string>();
    return "#" + std::to_string(index);
}

}  // namespace

// Works on a copy, so _file keeps its own extension: players.json gives players.db in the same
// folder.
std::filesystem::path StandInPlayers::DatabaseFile() const {
    auto database = _file;
    return database.replace_extension(".db");
}

bool StandInPlayers::ReadJson(std::map<std::string, StandInPlayer>& players, std::vector<nlohmann::json>& setAside,
                              std::string& error) const {
    if (!std::filesystem::exists(_file)) return true;
    std::ifstream in(_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, broken text parses to a discarded value, which then fails the
    // is_object test and is refused like any other wrong shape.
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object() || !json.contains("players") || !json["players"].is_array()) {
        error = "the players file " + _file.string() + " is not a players file";
        return false;
    }
    // Records set aside by an earlier export are carried over as they are, without another try at
    // reading them.
    if (const auto kept = json.find("setAside"); kept != json.end() && kept->is_array()) {
        for (const auto& entry : *kept) setAside.push_back(entry);
    }
    for (const auto& entry : json["players"]) {
        try {
            auto player = ReadPlayer(entry);
            const std::string token = player.accessToken;
            // When two entries share a token, the later one replaces the earlier.
            players[token] = std::move(player);
        } catch (const std::exception& failure) {
            SetAsideOne(_file.string(), failure);
            setAside.push_back(entry);
        }
    }
    return true;
}

bool StandInPlayers::Load(std::string& error) {
    if (_file.empty()) return true;
    std::map<std::string, StandInPlayer> players;
    std::vector<nlohmann::json> setAside;
    std::vector<StandInStore::Change> changes;
    bool fresh = false;
    // The JSON file is checked first, so a file that cannot be read leaves no database behind.
    const bool databaseExisted = std::filesystem::exists(DatabaseFile());
    if (!databaseExisted && !ReadJson(players, setAside, error)) return false;
    if (!_store.Open(DatabaseFile(), fresh, error)) return false;
    if (fresh) {
        // The database file was there but still has version 0, for example because an earlier run
        // stopped before its first commit, so the import happens now.
        if (databaseExisted && !ReadJson(players, setAside, error)) return false;
        for (const auto& [token, player] : players) changes.push_back({StandInStore::Table::Players, token, WritePlayer(player).dump()});
        for (std::size_t i = 0; i < setAside.size(); ++i)
            changes.push_back({StandInStore::Table::SetAside, SetAsideKey(setAside[i], i), setAside[i].dump()});
    } else {
        std::vector<std::string> broken;
        // Both reads finish before anything is written. If the moves were written in between, the
        // second read would return the newly broken records and list them twice.
        const bool read =
            _store.Read(
                StandInStore::Table::Players,
                [&](const std::string& key, const std::string& record) {
                    const auto json = nlohmann::json::parse(record, nullptr, false);
                    try {
                        auto player = ReadPlayer(json);
                        const std::string token = player.accessToken;
                        players[token] = std::move(player);
                    } catch (const std::exception& failure) {
                        SetAsideOne(DatabaseFile().string(), failure);
                        setAside.push_back(json);
                        broken.push_back(key);
                        // Keeps the row's own key and text, not a new dump of the parsed value.
                        changes.push_back({StandInStore::Table::SetAside, key, record});
                    }
                },
                error) &&
            _store.Read(
                StandInStore::Table::SetAside,
                [&](const std::string&, const std::string& record) { setAside.push_back(nlohmann::json::parse(record, nullptr, false)); },
                error);
        if (!read) {
            error = "the players database " + DatabaseFile().string() + " cannot be read: " + error;
            return false;
        }
        // The removals share one transaction with the set-aside inserts above, so a crash cannot
        // leave a broken record in neither table.
        for (const auto& key : broken) changes.push_back({StandInStore::Table::Players, key, std::nullopt});
    }
    // A fresh database is written even with no changes, because Write also raises the version from
    // 0. Without that, the next Load would import the JSON file again.
    if ((fresh || !changes.empty()) && !_store.Write(changes, error)) {
        error = "the players database " + DatabaseFile().string() + " cannot be written: " + error;
        return false;
    }
    _players = std::move(players);
    _setAside = std::move(setAside);
    return true;
}

bool StandInPlayers::Save(std::string& error) const {
    if (_file.empty()) return true;
    nlohmann::json players = nlohmann::json::array();
    for (const auto& [token, player] : _players) players.push_back(WritePlayer(player));
    nlohmann::json file{{"players", std::move(players)}};
    if (!_setAside.empty()) file["setAside"] = _setAside;
    const std::string text = file.dump(1);
    // The temporary file sits in the same folder, so the rename stays within one file system.
    const auto temporary = _file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing first brings buffered write errors into the stream state, so the test below
        // sees them before the old file is replaced.
        out.flush();
        if (!out) {
            error = "cannot write " + temporary;
            return false;
        }
    }
    std::error_code failure;
    std::filesystem::rename(temporary, _file, failure);
    if (failure) {
        error = "cannot replace " + _file.string() + ": " + failure.message();
        // The rename's message is already in error, so its error code can be reused here.
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

// Appends to out, so a caller can combine these with other changes in one Write. A token with no
// player is skipped; it does not become a removal.
void StandInPlayers::Changes(const std::set<std::string>& accessTokens, std::vector<StandInStore::Change>& out) const {
    for (const auto& token : accessTokens) {
        const auto* player = Find(token);
        if (player) out.push_back({StandInStore::Table::Players, token, WritePlayer(*player).dump()});
    }
}

// The pointer leads into the map itself, so edits through it change the kept player. Adding other
// players does not invalidate it, but a successful Load does.
StandInPlayer* StandInPlayers::Find(const std::string& accessToken) {
    const auto found = _players.find(accessToken);
    return found == _players.end() ? nullptr : &found->second;
}

const StandInPlayer* StandInPlayers::Find(const std::string& accessToken) const {
    const auto found = _players.find(accessToken);
    return found == _players.end() ? nullptr : &found->second;
}

// An existing player with the same token is overwritten in place, so pointers to it stay valid and
// show the new data.
StandInPlayer& StandInPlayers::Add(StandInPlayer player) {
    const std::string token = player.accessToken;
    return _players[token] = std::move(player);
}

std::vector<const StandInPlayer*> StandInPlayers::All() const {
    std::vector<const StandInPlayer*> all;
    for (const auto& [token, player] : _players) all.push_back(&player);
    return all;
}

}  // namespace torvane::standin
