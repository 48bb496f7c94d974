#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/tasks/Task.h"
#include "platform/engine/core/Event.h"
#include "protos/create_match.pb.h"
#include "server/GameplayDorvikClient.h"
#include "server/GameplayMatchRemote.h"
#include "server/IMatchHost.h"
#include "server/LumoraClusterServer.h"
#include "server/ServerDefines.h"
#include "server/StartupSettings.h"

namespace torvane {

class ConfigDatabase;

// The dedicated server's start-up and frame: it registers with the room scheduler, joins the
// cluster, and once a metagame server of its stack is known starts the match host, serves
// match creation, loads the configuration the metagame server names and only then tells the
// scheduler it is ready. From then on it turns creation calls into matches, charges fees,
// reports results and keeps the scheduler's status current. Each step of the start-up logs
// one line; a step that fails ends the process with exit code 1.
//
// Main thread only, except Drain, which may be called from a signal-watching thread.
class ServerStartup {
public:
    // Makes the match host over the configuration, which is loaded before the first match.
    using HostFactory = std::function<std::unique_ptr<IMatchHost>(std::shared_ptr<const ConfigDatabase>)>;
    // Seconds a terminated server keeps serving before it quits, so that the last messages of
    // its last race (the final state, sent reliably) reach the players and they leave by
    // themselves: a connection closed at once drops what its peer has not yet taken.
    static constexpr double ClosingSeconds = 1.0;

    ServerStartup(StartupSettings settings, ServerDefines defines, std::string version, HostFactory hostFactory);
    ~ServerStartup();
    ServerStartup(const ServerStartup&) = delete;
    ServerStartup& operator=(const ServerStartup&) = delete;

    // The steps up to joining the cluster; false when one fails (the exit code is then 1).
    bool Start();
    // One frame of the given length: the dispatcher, the engine's frame (whose fixed steps step
    // the matches and whose routines run their timers), the transport, the host's frame and the
    // scheduler's status.
    void RunFrame(double deltaSeconds);
    // Stops taking matches; the running ones finish, then the server reports terminated and quits
    // ClosingSeconds later.
    void Drain();
    // The application quits: the scheduler hears terminated, the host and the node stop.
    void Shutdown();

    bool QuitRequested() const { return _quit; }
    int ExitCode() const { return _exitCode; }
    bool AcceptingMatches() const { return _accepting; }
    // The machine name and the listen port, unique among the servers of one host.
    const std::string& ServerId() const { return _serverId; }
    const nlohmann::json& ActiveMatchesMetadata() const { return _activeMatchesMetata; }

    protos::CreateMatchResponse ReceivedCreateMatch(const protos::CreateMatchRequest& request);
    // Seat order: by the power of the selected deck, weakest first, equal powers in request order.
    static void OrderSeats(std::vector<MatchSeat>& seats);

private:
    Task<void> InitializeGameServer();
    void Fail(const std::string& message);
    void RegisterIntoDorvik();
    void UpdateMetadata();
    void UpdateDorvik();
    void ForceUpdateDorvik();
    // Throws with the reason when the seats cannot make one race: none, more than a race holds,
    // a public id in two seats, or a bot difficulty outside [0, 1].
    static void CheckSeats(const protos::CreateMatchRequest& request);
    MatchSeat CreateMatchProfile(const protos::PlayerProfile& player) const;
    void ChargeFee(const MatchStartRecord& record);
    void ReportEnd(const MatchEndRecord& record);

    StartupSettings _settings;
    ServerDefines _defines;
    std::string _version;
    HostFactory _hostFactory;
    std::string _serverId;

    std::unique_ptr<IMatchHost> _gameplayServer = std::make_unique<NullMatchHost>();
    std::unique_ptr<IGameplayDorvikClient> _dorvikClient = std::make_unique<NullGameplayDorvikClient>();
    GameplayDorvikClient* _dorvik = nullptr;
    std::unique_ptr<LumoraClusterServer> _clusterInterface;
    std::unique_ptr<GameplayMatchRemote> _remoteClient;
    std::shared_ptr<ConfigDatabase> _configDatabase;
    nlohmann::json _activeMatchesMetata = nlohmann::json::object();
    // The matches the metadata was built from: the scheduler is told every frame, the metadata
    // is built again only when they change.
    std::vector<UniqueId> _metadataMatches;
    std::optional<Task<void>> _initialization;

    // Work handed to the dispatcher checks it, so none runs after the start-up is gone.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    double _time = 0.0;
    platform::engine::Event<>::Subscription _physicsStep{};
    bool _accepting = false;
    std::atomic<bool> _drainRequested{false};
    bool _draining = false;
    bool _quit = false;
    std::optional<double> _quitAt;
    int _exitCode = 0;
};

}  // namespace torvane
