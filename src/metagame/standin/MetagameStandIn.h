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
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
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

// Hands over the match of a search: the "200" push of "metagame.matchFoundPush" without its
// code, or none with the reason no game server took it. Called once, from any thread.
using MatchFound = std::function<void(std::optional<nlohmann::json> match, const std::string& error)>;
// Finds a game server for a search, on the serving thread, and answers through `found` when it
// has one (the server cluster's match creation plugs in here). Without one the stand-in answers
// every search with "400".
using MatchMaker = std::function<void(const StandInPlayer& player, const std::string& tourId, std::int32_t deckSlot,
                                      const nlohmann::json& matchProfile, MatchFound found)>;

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
    // Serves the cheat routes (free currency, cards and races); off, they are unknown routes.
    bool cheats = false;
    // An open match whose end is not reported within this time is closed and its fees returned.
    std::int64_t matchLimitMs = 30 * 60 * 1000;
    // Requests are short JSON texts: a longer frame closes its connection.
    std::uint32_t maxRequestBytes = 64 * 1024;
    // New accounts: this many per connection, and per address a burst refilled at a steady rate.
    int newAccountsPerConnection = 3;
    int newAccountsPerAddress = 20;
    double newAccountsPerAddressPerMinute = 20.0;
};

// The stand-in metagame server: every metagame route over our framework's wire, answered with
// the server's own rules (MetagameRules). With a players file, every change of a player or an
// open match is committed to its database before it is answered or acknowledged. One thread
// runs it (Run or Poll); the switches and Player may be called from any other.
class MetagameStandIn {
public:
    MetagameStandIn(std::shared_ptr<const ConfigDatabase> config, StandInSettings settings);
    ~MetagameStandIn();
    MetagameStandIn(const MetagameStandIn&) = delete;
    MetagameStandIn& operator=(const MetagameStandIn&) = delete;

    // Loads the players and listens.
    bool Start(std::string& error);
    int Port() const { return _server.Port(); }

    // Serves until Stop; exports the players on the way out.
    void Run();
    void Stop();
    // One round of serving, waiting at most `timeoutMs` for traffic.
    void Poll(int timeoutMs);

    void SetRouteSwitch(const std::string& route, RouteSwitch change);
    void ClearSwitches();
    void KickAll(const std::string& error, const std::string& description);
    void DropAll();
    void SetMuted(bool muted);

    // What the server cluster asks of the metagame server about a match a game server took.
    // OpenMatch names its people; a fee request is tied to the one open match of the tour that
    // holds all of its people, none of them charged yet, and charges each once; at the end only
    // the people who paid are rewarded for their place, once. A person who searches again leaves
    // the unpaid match they were in. Open matches outlive a restart.
    void OpenMatch(const std::string& matchId, const std::string& tourId, const std::vector<std::string>& people);
    void CloseMatch(const std::string& matchId);
    RuleAnswer ChargeTourMatchmakingFee(const std::string& tourId, const std::vector<std::string>& people);
    RuleAnswer ProcessMatchEnded(const std::string& matchId, const std::string& tourId,
                                 const std::vector<std::pair<std::string, std::int32_t>>& positions);
    bool IsMatchOpen(const std::string& matchId) const;

    // {"Hashes":{file: hash}} as the login route answers it.
    nlohmann::json Hashes(const std::vector<std::string>& files) const;
    void SetMatchMaker(MatchMaker matchMaker);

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
        int accountsMade = 0;
    };
    struct Allowance {
        double left = 0.0;
        Clock::time_point at;
    };
    struct Match {
        std::string tourId;
        std::set<std::string> people;
        std::set<std::string> charged;
        std::int64_t openedMs = 0;  // Unix milliseconds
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
    void PushFound(SessionId session, const std::optional<nlohmann::json>& match, const std::string& error);
    void RunDeferred();
    void RunCommands();
    void MarkDirty(const StandInPlayer& player);
    void MarkMatch(const std::string& matchId);
    // Writes every change since the last commit in one transaction.
    bool Commit();
    bool LoadMatches(std::string& error);
    void CloseOverdueMatches();
    bool TakeAccountAllowance(const std::string& address);
    StandInPlayer* ByPublicId(const std::string& publicId);

    std::shared_ptr<const ConfigDatabase> _config;
    StandInSettings _settings;
    MetagameRules _rules;
    StandInPlayers _players;
    platform::lumora::FrameServer _server;
    std::map<SessionId, Session> _sessions;
    std::vector<Deferred> _deferred;
    std::map<std::string, Match> _matches;
    std::map<std::string, Allowance> _accountAllowances;
    std::set<std::string> _dirtyPlayers;
    std::set<std::string> _dirtyMatches;
    bool _exportDue = false;
    std::atomic<bool> _stopping{false};
    std::atomic<std::size_t> _requests{0};

    // Recursive: a command or a deferred answer may close a session, whose handler takes it again.
    mutable std::recursive_mutex _mutex;  // guards the players and sessions, the switches and the commands
    std::map<std::string, RouteSwitch> _switches;
    MatchMaker _matchMaker;
    std::vector<std::function<void()>> _commands;
};

}  // namespace torvane::standin
