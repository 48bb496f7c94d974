#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lumora/cluster/ClusterConfig.h"
#include "platform/lumora/cluster/EtcdDiscovery.h"
#include "platform/lumora/cluster/GrpcTransport.h"
#include "platform/lumora/cluster/Route.h"

struct __natsConnection;
struct __natsSubscription;

namespace NLumora {

// One node of the server cluster: registered and discovering on etcd, serving and calling
// routes over NATS or gRPC. Over NATS each node listens on the subject
// "<prefix>.servers.<type>.<id>"; over gRPC on its port, announced with its host in the
// "grpcHost" and "grpcPort" members of its discovery metadata. A call is an envelope
// {route, payload, source} answered with {payload} or {error}.
//
// Threads: the discovery listener runs on the discovery threads and route handlers on the NATS
// subscription's thread; a handler answers through its Reply from any thread, at any time.
// Rpc blocks its calling thread until the answer, the failure or the request time-out.
class LumoraCluster {
public:
    using Listener = EtcdDiscovery::Listener;
    // Answers an incoming call once: the payload, or none with the error text.
    using Reply = std::function<void(std::optional<std::string> payload, const std::string& error)>;
    using Handler = std::function<void(std::string payload, Reply reply)>;

    struct RpcResult {
        bool ok = false;
        std::string payload;
        std::string error;
    };

    LumoraCluster();
    ~LumoraCluster();
    LumoraCluster(const LumoraCluster&) = delete;
    LumoraCluster& operator=(const LumoraCluster&) = delete;

    // Connects to NATS, subscribes this node's subject, registers on etcd and starts
    // discovery. Failure throws LumoraException "Initialization failed: <reason>".
    void Initialize(const NatsConfig& nats, const SDConfig& discovery, const Server& server, NativeLogLevel level, Listener listener,
                    const std::string& logFile);
    // The same over gRPC: serves on the configured port and calls the discovered peers there.
    void Initialize(const GrpcConfig& grpc, const SDConfig& discovery, const Server& server, NativeLogLevel level, Listener listener,
                    const std::string& logFile);

    // Serves incoming calls whose route's "service.method" is the key, also when registered
    // before Initialize: a node registers its routes first so that no peer that discovers it
    // calls a route it does not serve yet. A key already served throws LumoraException "tried
    // to register same remote twice! remote name: <key>".
    void RegisterRoute(const std::string& key, Handler handler);

    // Calls the route on that server (of the route's server type) and waits for the answer.
    RpcResult Rpc(const std::string& serverId, const Route& route, const std::string& payload) const;

    // Stops discovery (this node's record is revoked) and drains the NATS connection.
    void Terminate();

    bool IsInitialized() const { return _connection != nullptr || _grpc != nullptr; }
    const Server& Self() const { return _self; }
    // The NATS subject a node listens on.
    static std::string SubjectOf(const std::string& etcdPrefix, const std::string& type, const std::string& id);

    // What a node shares with its transports' threads; opaque outside the node.
    struct Routes;

private:
    void OpenRoutes(__natsConnection* connection);
    void StartDiscovery(Listener listener);
    RpcResult GrpcRpc(const std::string& serverId, const std::string& request) const;

    Server _self;
    SDConfig _discoveryConfig;
    NatsConfig _natsConfig;
    GrpcConfig _grpcConfig;
    __natsConnection* _connection = nullptr;
    __natsSubscription* _subscription = nullptr;
    std::shared_ptr<Routes> _routes;
    std::unique_ptr<GrpcTransport> _grpc;
    std::unique_ptr<EtcdDiscovery> _discovery;
};

}  // namespace NLumora
