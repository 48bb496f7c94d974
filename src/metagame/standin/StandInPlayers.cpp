#include "metagame/standin/StandInPlayers.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Debug.h"

namespace torvane::standin {

bool StandInPlayers::Load(std::string& error) {
    if (_file.empty() || !std::filesystem::exists(_file)) return true;
    std::ifstream in(_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (!json.is_object() || !json.contains("players") || !json["players"].is_array()) {
        error = "the players file " + _file.string() + " is not a players file";
        return false;
    }
    std::map<std::string, StandInPlayer> players;
    std::vector<nlohmann::json> setAside;
    if (const auto kept = json.find("setAside"); kept != json.end() && kept->is_array()) setAside = *kept;
    for (const auto& entry : json["players"]) {
        try {
            auto player = ReadPlayer(entry);
            const std::string token = player.accessToken;
            players[token] = std::move(player);
        } catch (const std::exception& failure) {
            platform::engine::Debug::LogError("[StandInPlayers] A player of " + _file.string() + " is set aside: " + failure.what());
            setAside.push_back(entry);
        }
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
    const auto temporary = _file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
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
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

StandInPlayer* StandInPlayers::Find(const std::string& accessToken) {
    const auto found = _players.find(accessToken);
    return found == _players.end() ? nullptr : &found->second;
}

const StandInPlayer* StandInPlayers::Find(const std::string& accessToken) const {
    const auto found = _players.find(accessToken);
    return found == _players.end() ? nullptr : &found->second;
}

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
