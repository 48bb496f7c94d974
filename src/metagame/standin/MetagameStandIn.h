#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/database/ConfigDatabase.h"
#include "metagame/standin/MetagameRules.h"
#include "metagame/standin/StandInPlayers.h"
#include "platform/lumora/client/FrameServer.h"

namespace torvane::standin {

// What a route does instead of its normal answer, for tests of a server that misbehaves.
struct RouteSwitch {
    enum class Action { Answer, Fail, Drop, Kick, Ignore };
    Action action = Action::Answer;
    // Waited before the request is served (and before the action).
    int delayMs = 0;
    // Fail: the error sent.
    std::string code = "500";
    std::string message = "Switched to fail";
    // How many requests it applies to; negative: every one.
    int times = -1;
};

// The match of a found search: the "200" push of "metagame.matchFoundPush" without its code,
// or none when no game server can take the match. This is where the cluster's match creation
// plugs in; without it the stand-in answers every search with "400".
using MatchMaker = std::function<std::optional<nlohmann::json>(const StandInPlayer& player, const std::string& tourId,
                                                               std::int32_t deckSlot, const nlohmann::json& matchProfile)>;

struct StandInSettings {
    std::string host = "127.0.0.1";
    int port = 0;
    std::filesystem::path playersFile;
    double heartbeatSeconds = 5.0;
    std::shared_ptr<platform::lumora::TlsContext> tls;
    std::uint32_t seed = 1;
    // Unix milliseconds; the system clock when empty.
    std::function<std::int64_t()> nowMs;
    int matchDelayMs = 500;
    MatchMaker matchMaker;
};

// The stand-in metagame server: every metagame route over our framework's wire, answered with
// the server's own rules (MetagameRules), players kept in a file. One thread runs it (Run or
// Poll); the switches and Player may be called from any other.
class MetagameStandIn {
public:
    MetagameStandIn(std::shared_ptr<const ConfigDatabase> config, StandInSettings settings);
    ~MetagameStandIn();
    MetagameStandIn(const MetagameStandIn&) = delete;
    MetagameStandIn& operator=(const MetagameStandIn&) = delete;

    // Loads the players and listens.
    bool Start(std::string& error);
    int Port() const { return _server.Port(); }

    // Serves until Stop; saves the players on the way out.
    void Run();
    void Stop();
    // One round of serving, waiting at most `timeoutMs` for traffic.
    void Poll(int timeoutMs);

    void SetRouteSwitch(const std::string& route, RouteSwitch change);
    void ClearSwitches();
    void KickAll(const std::string& error, const std::string& description);
    void DropAll();
    void SetMuted(bool muted);

    std::optional<StandInPlayer> Player(const std::string& accessToken) const;
    std::size_t SessionCount() const;
    std::size_t RequestCount() const { return _requests; }
    bool SavePlayers(std::string& error);

private:
    using SessionId = platform::lumora::FrameServer::SessionId;
    using Clock = std::chrono::steady_clock;
    struct Session {
        std::string accessToken;
        bool searching = false;
    };
    struct Deferred {
        Clock::time_point due;
        std::function<void()> run;
    };

    void OnRequest(SessionId session, std::uint32_t id, const std::string& route, const std::string& body);
    void Serve(SessionId session, std::uint32_t id, const std::string& route, const std::string& body);
    RuleAnswer Route(SessionId session, const std::string& route, const nlohmann::json& params);
    RuleAnswer Authenticate(SessionId session, const nlohmann::json& params);
    RuleAnswer FindMatch(SessionId session, StandInPlayer& player, const nlohmann::json& params);
    void RunDeferred();
    void RunCommands();
    void MarkDirty();

    std::shared_ptr<const ConfigDatabase> _config;
    StandInSettings _settings;
    MetagameRules _rules;
    StandInPlayers _players;
    platform::lumora::FrameServer _server;
    std::map<SessionId, Session> _sessions;
    std::vector<Deferred> _deferred;
    bool _dirty = false;
    Clock::time_point _lastSave;
    std::atomic<bool> _stopping{false};
    std::atomic<std::size_t> _requests{0};

    // Recursive: a command or a deferred answer may close a session, whose handler takes it again.
    mutable std::recursive_mutex _mutex;  // guards the players and sessions, the switches and the commands
    std::map<std::string, RouteSwitch> _switches;
    std::vector<std::function<void()>> _commands;
};

}  // namespace torvane::standin
