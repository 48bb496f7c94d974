#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/lumora/cluster/LumoraCluster.h"
#include "server/IClusterServerInterface.h"
#include "server/ServerDefines.h"

namespace torvane {

// This server's node in the cluster: a "game" node that keeps the metagame servers of its
// stack, announces readiness once (on the main thread) at the first of them, and calls their
// routes. Outbound calls run one after another on a worker thread, so that the races of the
// process keep stepping while a call is in flight; their callbacks come back through the
// main-thread dispatcher. A call made while no metagame server is known waits for one for up
// to the discovery's time-to-live, since a server missing then is most likely registering
// again after etcd lost its records; only then does it fail, so that a result report is not
// dropped in that gap.
//
// Threads: the server list is written by discovery and read by the worker and the main thread,
// under a lock.
class LumoraClusterServer final : public IClusterServerInterface {
public:
    struct ServerMetadata {
        std::string stack = "default";
    };

    static constexpr const char* ServerType = "game";
    static constexpr const char* MetagameType = "metagame";

    LumoraClusterServer(NLumora::SDConfig sdConfig, NLumora::NatsConfig natsConfig, NLumora::GrpcConfig grpcConfig, ServerDefines defines,
                        std::string serverId, std::function<void()> ready);
    ~LumoraClusterServer() override;

    void AddServer(const std::string& serverId) override;
    void RemoveServer(const std::string& serverId) override;
    void Destroy() override;
    bool Initialize() override;
    void RPC(const NLumora::Route& route, std::string request, Success success, Failure failure) override;
    void RegisterRoute(const std::string& key, NLumora::LumoraCluster::Handler handler) override;

    std::vector<std::string> ValidServers() const;
    const NLumora::Server& Record() const { return _server; }
    static ServerMetadata ParseMetadata(const std::string& json);

private:
    struct Call {
        NLumora::Route route;
        std::string request;
        Success success;
        Failure failure;
    };

    void OnDiscovery(NLumora::ServiceDiscoveryAction action, const NLumora::Server& server);
    void WorkerLoop();
    void Send(const Call& call);

    ServerDefines _defines;
    NLumora::SDConfig _sdConfig;
    NLumora::NatsConfig _natsConfig;
    NLumora::GrpcConfig _grpcConfig;
    NLumora::Server _server;

    mutable std::mutex _serversMutex;
    std::condition_variable _serversWake;
    std::vector<std::string> validServers;
    std::function<void()> _ready;
    std::mt19937 _random{std::random_device{}()};

    std::mutex _callsMutex;
    std::condition_variable _callsWake;
    std::deque<Call> _calls;
    std::atomic<bool> _stopping{false};
    std::thread _worker;

    NLumora::LumoraCluster _cluster;
};

}  // namespace torvane
