#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "metagame/standin/MetagameStandIn.h"
#include "platform/lumora/cluster/LumoraCluster.h"
#include "protos/create_match.pb.h"

namespace torvane::standin {

struct StandInClusterSettings {
    // etcd endpoints, comma-separated, and the NATS address.
    std::string etcd;
    std::string nats;
    std::string prefix = "torvane/";
    // Game servers of other stacks are never given matches.
    std::string stack = "default";
    std::string serverId = "metagame-1";
    // The host clients are sent to for every game server; each server's own host name when empty.
    std::string gameHost;
    int heartbeatTtlSec = 30;
    int syncIntervalSec = 60;
    // How long a game server has to answer a match creation.
    int rpcTimeoutMs = 5000;
    // Seeds the picks of tracks and game servers; none: a seed from the system.
    std::optional<std::uint32_t> seed;
};

// A game server discovered in the cluster, where its clients connect.
struct GameServer {
    std::string id;
    std::string host;
    int port = 0;
};

// The stand-in as a metagame server of the cluster: registered in etcd, it answers the game
// servers' configuration-hash, fee and match-end calls over NATS with the stand-in's rules, and
// turns a found search into a match created on a discovered game server. Creation calls run on
// a worker thread, so a slow or vanished game server never stalls the stand-in's serving.
class StandInCluster {
public:
    StandInCluster(MetagameStandIn& standIn, std::shared_ptr<const ConfigDatabase> config, StandInClusterSettings settings);
    ~StandInCluster();
    StandInCluster(const StandInCluster&) = delete;
    StandInCluster& operator=(const StandInCluster&) = delete;

    // Joins the cluster, serves the three calls and becomes the stand-in's match maker.
    bool Start(std::string& error);
    // Leaves the cluster; searches waiting on a creation are answered as failed.
    void Stop();

    std::vector<GameServer> GameServers() const;
    // The route a game server serves match creation under.
    static constexpr const char* CreateMatchRoute = "game.gameRemote.createMatch";
    // Where clients of a discovered server connect; none when its record names no port.
    static std::optional<GameServer> AddressOf(const NLumora::Server& server, const std::string& hostOverride);

private:
    struct Creation {
        protos::CreateMatchRequest request;
        nlohmann::json push;
        std::vector<std::string> people;
        MatchFound found;
    };

    void OnDiscovery(NLumora::ServiceDiscoveryAction action, const NLumora::Server& server);
    void MakeMatch(const StandInPlayer& player, const std::string& tourId, std::int32_t deckSlot, const nlohmann::json& profile,
                   MatchFound found);
    void Create(Creation& creation);
    void WorkerLoop();
    void ServeHashes(const std::string& payload, const NLumora::LumoraCluster::Reply& reply) const;
    void ServeFee(const std::string& payload, const NLumora::LumoraCluster::Reply& reply);
    void ServeEnd(const std::string& payload, const NLumora::LumoraCluster::Reply& reply);

    MetagameStandIn& _standIn;
    std::shared_ptr<const ConfigDatabase> _config;
    StandInClusterSettings _settings;
    NLumora::LumoraCluster _cluster;

    mutable std::mutex _serversMutex;
    std::map<std::string, GameServer> _servers;
    std::mt19937 _random;  // guarded by _serversMutex too

    std::mutex _jobsMutex;
    std::condition_variable _jobsWake;
    std::deque<Creation> _jobs;
    bool _stopping = false;
    std::thread _worker;
};

}  // namespace torvane::standin
