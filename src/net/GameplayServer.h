#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/IGameplayServer.h"
#include "net/transport/IServer.h"
#include "platform/engine/RepeatedLog.h"
#include "race/layers/LayerManager.h"
#include "simulation/ILayerAssigner.h"

namespace torvane {

// Makes the match of one CreateMatch call: the per-match server in the dedicated server, a
// stand-in in tests.
using MatchServerFactory = std::function<std::shared_ptr<IMatchServer>(
    const UniqueId& matchId, std::shared_ptr<const TrackData> track, const std::vector<std::shared_ptr<MatchProfile>>& authorizedIds,
    const MatchConfig& config, std::shared_ptr<ILayerAssigner> layerAssigner, std::shared_ptr<const ConfigDatabase> configDatabase)>;

struct GameplayServerSettings {
    // A connection that has not joined a match this long after connecting is closed, so idle
    // peers cannot hold the transport's few connection slots.
    double joinGraceSeconds = 5.0;
    // A refused connection is closed this long after its refusal, time for the refusal to arrive.
    double refusedGraceSeconds = 1.0;
    // A connection whose messages are refused this many times is closed: refusals cost the
    // server an answer and a log line each.
    int refusalLimit = 8;
    // Seconds of a steady clock; the real one when empty.
    std::function<double()> clock;
};

// Owns the transport server, keeps the matches by id and the joined connections, routes each
// client message to the match of its connection, steps the matches and broadcasts their state
// every send interval. Main thread only: handlers run from the networking pump, the match loop
// from the physics step.
class GameplayServer final : public IGameplayServer {
public:
    static constexpr const char* NotAllowed = "You're not allowed to join the match.";
    static constexpr const char* MatchNotFound = "Match not found.";

    GameplayServer(std::shared_ptr<IServer> server, MatchServerFactory makeMatch, GameplayServerSettings settings = {});
    ~GameplayServer() override;

    const INetworkConnectionPool* ConnectionPool() const override { return &_server->ConnectionPool(); }
    void DisconnectAllClients() override { _server->DisconnectAllConnections(); }
    // Closes the connections whose grace time has run out.
    void Update() override;
    void FixedStep() override;
    void FixedStep(float deltaTime);
    void Initialize(int port) override;
    // Throws InvalidOperationException when every physics layer pair is in use.
    bool CreateMatch(const UniqueId& matchId, std::shared_ptr<const TrackData> track,
                     std::vector<std::shared_ptr<MatchProfile>> authorizedIds, const MatchConfig& config,
                     std::shared_ptr<const ConfigDatabase> configDatabase, std::function<void(const RaceStartState&)> matchWillStart,
                     std::function<void(const RaceEndState&)> matchEnded) override;
    void Send(std::int16_t msgType, const IMessageBase& message, const std::vector<std::int32_t>& connectionIds) override;
    const Matches& ActiveMatches() const override { return _matches; }
    void Stop() override;

    // The port the transport listens on (useful when Initialize was given 0).
    int Port() const { return _server->Port(); }
    bool IsJoined(std::int32_t connectionId) const { return _connections.contains(connectionId); }

private:
    struct Seats {
        // The people the match was made for (bots never join).
        std::vector<UniqueId> expected;
        // Public id of a held seat → the connection that holds it.
        std::map<UniqueId, std::int32_t> held;
        // The stopwatch reading the match's clock starts at (NetTime::LocalSeconds).
        double clockStart = 0.0;
    };

    HandlerResult OnJoinRequest(INetworkMessage& netMsg);
    HandlerResult Refuse(const std::shared_ptr<INetworkConnection>& connection, const UniqueId& matchId, const UniqueId& publicId,
                         std::int32_t code, const char* text, const std::string& why);
    template <typename Message>
    HandlerResult Route(INetworkMessage& netMsg, const char* what,
                        const std::function<void(IMatchServer&, const std::shared_ptr<INetworkConnection>&, const Message&)>& deliver);
    void OnConnected(const std::shared_ptr<INetworkConnection>& connection);
    void OnDisconnected(const std::shared_ptr<INetworkConnection>& connection);
    void ForgetConnectionsOf(const UniqueId& matchId);
    // Counts one refused message of the connection; false once it is past the limit and closed.
    bool CountRefusal(const std::shared_ptr<INetworkConnection>& connection);
    // The five connection callbacks cleared and the five message handlers unregistered.
    void Detach();
    double Now() const;
    std::optional<double> ClockStartOf(std::int32_t connectionId) const;

    std::shared_ptr<IServer> _server;
    MatchServerFactory _makeMatch;
    GameplayServerSettings _settings;
    Matches _matches;
    std::unordered_map<std::int32_t, UniqueId> _connections;
    std::map<UniqueId, Seats> _seats;
    // Connections that have not joined, with the time they are closed at.
    std::unordered_map<std::int32_t, double> _closeAt;
    std::unordered_map<std::int32_t, int> _refusals;
    platform::engine::RepeatedLog _log;
    std::vector<std::pair<RaceEndState, std::function<void(const RaceEndState&)>>> _endedMatches;
    LayerManager _matchLayerManager{8, 2};
    float sendStateTimer = 0.0f;
};

}  // namespace torvane
