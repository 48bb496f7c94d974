/*
 * Joins a node to the cluster and moves calls in both directions. Initialize opens the shared
 * routes, then the transport, and starts discovery last, so that peers learn of the node only when
 * it can answer. Incoming bytes go through HandleEnvelope to a registered handler, whose reply is
 * wrapped and sent back by the transport; Rpc wraps an outgoing call, sends it over gRPC or NATS
 * and unwraps the result with Answered. The transports' callbacks hold the routes by shared
 * pointer and can therefore outlive the node. Terminate undoes all of this and also cleans up when
 * a later step of the start fails.
 */
#include "platform/lumora/cluster/LumoraCluster.h"

#include <nats/nats.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "platform/engine/Debug.h"
#include "protos/cluster_envelope.pb.h"

namespace NLumora {

using torvane::platform::engine::Debug;

// What the subscription thread and late replies share with the node: the handlers and the
// connection, which replies may use only while the node is open.
struct LumoraCluster::Routes : std::enable_shared_from_this<Routes> {
    std::mutex mutex;
    // Keyed by the route's "service.method". Terminate leaves the entries in place, so a node
    // initialised again still serves them.
    std::map<std::string, Handler> handlers;
    // Stays null over gRPC, where an answer goes back through the call it came from.
    natsConnection* connection = nullptr;
    bool open = false;
    std::string selfId;
};

namespace {

// Answers one incoming envelope through the route's handler, or with an error envelope.
void HandleEnvelope(const std::shared_ptr<LumoraCluster::Routes>& routes, const std::string& bytes, std::function<void(std::string)> send) {
    torvane::lumora::RpcRequest request;
    const bool parsed = request.ParseFromString(bytes);
    LumoraCluster::Handler handler;
    {
        std::lock_guard lock(routes->mutex);
        // A closed node gives no answer at all, not even an error, so the caller waits for its own
        // time-out or for the transport to end the call.
        if (!routes->open) return;
        if (parsed) {
            std::string key;
            try {
                key = Route::FromString(request.route()).Key();
            } catch (const LumoraException&) {
                key.clear();
            }
            const auto found = routes->handlers.find(key);
            // The handler is copied and run after the lock is released. A NATS reply takes this
            // same mutex, so a handler that answers at once would otherwise deadlock.
            if (found != routes->handlers.end()) handler = found->second;
        }
    }
    // The reply keeps the shared state alive; the node may be gone by then.
    LumoraCluster::Reply reply = [send = std::move(send)](std::optional<std::string> payload, const std::string& error) {
        torvane::lumora::RpcResponse response;
        // The presence of the payload decides, not its length: an empty string is still a success.
        if (payload) {
            response.set_payload(*payload);
        } else {
            response.mutable_error()->set_code("500");
            response.mutable_error()->set_message(error);
        }
        send(response.SerializeAsString());
    };
    if (!parsed) return reply(std::nullopt, "the request is not a cluster envelope");
    if (!handler) return reply(std::nullopt, "no route " + request.route() + " on " + routes->selfId);
    // A failing handler answers with its error rather than ending the process on a library thread.
    try {
        handler(request.payload(), reply);
    } catch (const std::exception& error) {
        reply(std::nullopt, std::string("the handler of ") + request.route() + " failed: " + error.what());
    }
}

// The answer envelope's payload, or its error.
LumoraCluster::RpcResult Answered(LumoraCluster::RpcResult transported) {
    // A transport failure already carries its error text and has no envelope to parse.
    if (!transported.ok) return transported;
    LumoraCluster::RpcResult result;
    torvane::lumora::RpcResponse response;
    if (!response.ParseFromString(transported.payload)) {
        result.error = "the answer is not a cluster envelope";
    } else if (response.has_error()) {
        // Code and message are joined with a space, so a missing route reaches the caller as "500
        // no route <route> on <id>".
        result.error = response.error().code() + " " + response.error().message();
    } else {
        result.ok = true;
        result.payload = response.payload();
    }
    return result;
}

std::string SubjectToken(std::string text) {
    for (char& c : text) {
        // In a NATS subject a dot separates tokens, '*' and '>' are wildcards and white space ends
        // the subject, so none of them may come from a name. An empty name becomes "_" because an
        // empty token is not valid.
        if (c == '.' || c == '*' || c == '>' || c == ' ' || c == '/' || c == '\t') c = '_';
    }
    return text.empty() ? "_" : text;
}

// NATS urls use their own scheme; the settings' default writes the address with http.
std::string NatsUrl(std::string endpoint) {
    for (const std::string scheme : {"http://", "https://"}) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (endpoint.rfind(scheme, 0) == 0) return "nats://" + endpoint.substr(scheme.size());
    }
    return endpoint;
}

}  // namespace

// The listening node and its callers both build the subject here and meet only if they use the
// same prefix, type and id. For example "lumora/", "game" and "s.1" give
// "lumora.servers.game.s_1": the trailing slash is dropped first, then each part is made a single
// token.
std::string LumoraCluster::SubjectOf(const std::string& etcdPrefix, const std::string& type, const std::string& id) {
    std::string prefix = etcdPrefix;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return SubjectToken(prefix) + ".servers." + SubjectToken(type) + "." + SubjectToken(id);
}

LumoraCluster::LumoraCluster() : _routes(std::make_shared<Routes>()) {}

LumoraCluster::~LumoraCluster() { Terminate(); }

// Has to run before the transport delivers its first call, since HandleEnvelope drops whatever
// arrives while the routes are closed.
void LumoraCluster::OpenRoutes(natsConnection* connection) {
    std::lock_guard lock(_routes->mutex);
    _routes->connection = connection;
    _routes->open = true;
    _routes->selfId = _self.id;
}

void LumoraCluster::Initialize(const GrpcConfig& grpc, const SDConfig& discovery, const Server& server, NativeLogLevel, Listener listener,
                               const std::string&) {
    if (IsInitialized()) throw LumoraException("Initialization failed: the node is already initialised");
    _self = server;
    // With exceptions turned off, text that is not JSON gives a discarded value, which is no
    // object and is replaced by an empty one. Members of a valid object are kept, apart from the
    // two gRPC ones set below, which GrpcRpc on a peer reads back.
    auto metadata = nlohmann::json::parse(server.metadata, nullptr, false);
    if (!metadata.is_object()) metadata = nlohmann::json::object();
    metadata["grpcHost"] = grpc.host;
    metadata["grpcPort"] = grpc.port;
    _self.metadata = metadata.dump();
    _discoveryConfig = discovery;
    _grpcConfig = grpc;

    OpenRoutes(nullptr);
    _grpc = std::make_unique<GrpcTransport>(
        grpc, [routes = _routes](std::string request, GrpcTransport::Send send) { HandleEnvelope(routes, request, std::move(send)); });
    std::string error;
    if (!_grpc->Start(error)) {
        // Drops the transport again, so that IsInitialized is false and Initialize can be called
        // once more.
        Terminate();
        throw LumoraException("Initialization failed: " + error);
    }
    StartDiscovery(std::move(listener));
}

void LumoraCluster::StartDiscovery(Listener listener) {
    _discovery = std::make_unique<EtcdDiscovery>(_discoveryConfig, _self, std::move(listener));
    std::string error;
    if (!_discovery->Start(error)) {
        // The transport is already running here and has to be taken down too, or the node would
        // count as initialised without being discoverable.
        Terminate();
        throw LumoraException("Initialization failed: etcd: " + error);
    }
}

void LumoraCluster::Initialize(const NatsConfig& nats, const SDConfig& discovery, const Server& server, NativeLogLevel, Listener listener,
                               const std::string&) {
    if (IsInitialized()) throw LumoraException("Initialization failed: the node is already initialised");
    _self = server;
    _discoveryConfig = discovery;
    _natsConfig = nats;

    natsOptions* options = nullptr;
    if (natsOptions_Create(&options) != NATS_OK) throw LumoraException("Initialization failed: NATS options");
    const std::string url = NatsUrl(nats.endpoint);
    natsOptions_SetURL(options, url.c_str());
    natsOptions_SetTimeout(options, nats.connectionTimeoutMs);
    // After the first connection a lost server is retried for as long as it takes, so that a
    // restarted NATS finds this node again; the subscriptions come back with the connection.
    natsOptions_SetMaxReconnect(options, -1);
    natsOptions_SetReconnectWait(options, 250);
    natsOptions_SetMaxPendingMsgs(options, nats.maxPendingMessages);
    // Requests and answers go out at once instead of waiting for the library's flusher, which
    // otherwise adds about a millisecond to every call.
    natsOptions_SetSendAsap(options, true);
    natsStatus status = NATS_ERR;
    // The first attempt is not a retry: a setting of 3 allows four attempts, and a negative one
    // still allows one.
    for (int attempt = 0; attempt <= std::max(0, nats.maxConnectionRetries); ++attempt) {
        status = natsConnection_Connect(&_connection, options);
        if (status == NATS_OK) break;
        _connection = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    natsOptions_Destroy(options);
    if (status != NATS_OK) throw LumoraException("Initialization failed: NATS at " + url + ": " + natsStatus_GetText(status));

    OpenRoutes(_connection);
    const std::string subject = SubjectOf(discovery.etcdPrefix, server.type, server.id);
    // The C callback can carry only a raw pointer, so the shared pointer itself goes on the heap;
    // it keeps the routes alive for the subscription even when the node is gone.
    auto* closure = new std::shared_ptr<Routes>(_routes);
    status = natsConnection_Subscribe(
        &_subscription, _connection, subject.c_str(),
        [](natsConnection*, natsSubscription*, natsMsg* message, void* held) {
            auto& routes = **static_cast<std::shared_ptr<Routes>*>(held);
            const char* replyTo = natsMsg_GetReply(message);
            // The data and the reply subject belong to the message, so both are copied before it
            // is destroyed.
            std::string bytes(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message)));
            const std::string replySubject = replyTo != nullptr ? replyTo : "";
            natsMsg_Destroy(message);
            HandleEnvelope(routes.shared_from_this(), bytes, [state = routes.shared_from_this(), replySubject](std::string answer) {
                // A message published without a reply subject still runs its handler, but the
                // answer has nowhere to go.
                if (replySubject.empty()) return;
                std::lock_guard lock(state->mutex);
                if (state->open)
                    natsConnection_Publish(state->connection, replySubject.c_str(), answer.data(), static_cast<int>(answer.size()));
            });
        },
        closure);
    if (status != NATS_OK) {
        // Without a subscription there is no completion callback to free the closure.
        delete closure;
    } else {
        // The subscription's own hold on the state goes when its last callback has finished.
        natsSubscription_SetOnCompleteCB(
            _subscription, [](void* owned) { delete static_cast<std::shared_ptr<Routes>*>(owned); }, closure);
        // Limits the queue by the number of messages; -1 leaves its size in bytes unlimited.
        natsSubscription_SetPendingLimits(_subscription, nats.maxPendingMessages, -1);
    }
    // The flush waits for the server's response, so the server has processed the subscription
    // before discovery announces this node.
    if (status == NATS_OK) status = natsConnection_Flush(_connection);
    if (status != NATS_OK) {
        Terminate();
        throw LumoraException(std::string("Initialization failed: NATS subscription: ") + natsStatus_GetText(status));
    }

    StartDiscovery(std::move(listener));
}

void LumoraCluster::RegisterRoute(const std::string& key, Handler handler) {
    // One lock covers the test and the insertion, so two threads cannot both register a key, and
    // routes can be added while calls are being served. A refused key keeps its first handler.
    std::lock_guard lock(_routes->mutex);
    if (_routes->handlers.count(key) > 0) throw LumoraException("tried to register same remote twice! remote name: " + key);
    Debug::Log("registering remote " + key);
    _routes->handlers[key] = std::move(handler);
}

// Failures are returned in the result's error and not thrown. The transport pointers are read
// without a lock, so calls must have returned before Terminate runs.
LumoraCluster::RpcResult LumoraCluster::Rpc(const std::string& serverId, const Route& route, const std::string& payload) const {
    RpcResult result;
    if (!IsInitialized()) {
        result.error = "the node is not initialised";
        return result;
    }
    torvane::lumora::RpcRequest request;
    request.set_route(route.ToString());
    request.set_payload(payload);
    request.set_sourceid(_self.id);
    const std::string bytes = request.SerializeAsString();
    // gRPC finds the peer by its id alone, whereas the NATS subject below also needs the server
    // type from the route.
    if (_grpc) return Answered(GrpcRpc(serverId, bytes));
    const std::string subject = SubjectOf(_discoveryConfig.etcdPrefix, route.svType, serverId);
    natsMsg* reply = nullptr;
    const natsStatus status = natsConnection_Request(&reply, _connection, subject.c_str(), bytes.data(), static_cast<int>(bytes.size()),
                                                     _natsConfig.requestTimeoutMs);
    if (status != NATS_OK) {
        result.error = status == NATS_TIMEOUT ? "timed out after " + std::to_string(_natsConfig.requestTimeoutMs) + " ms"
                                              : std::string(natsStatus_GetText(status));
        return result;
    }
    result.ok = true;
    // The payload is copied out because the reply belongs to this caller and is destroyed next.
    result.payload.assign(natsMsg_GetData(reply), static_cast<std::size_t>(natsMsg_GetDataLength(reply)));
    natsMsg_Destroy(reply);
    return Answered(result);
}

LumoraCluster::RpcResult LumoraCluster::GrpcRpc(const std::string& serverId, const std::string& request) const {
    RpcResult result;
    std::optional<Server> peer;
    if (_discovery) {
        for (const auto& known : _discovery->KnownServers()) {
            // Only servers that discovery currently knows can be called; an unknown id leaves the
            // peer empty.
            if (known.id == serverId) peer = known;
        }
    }
    // A missing peer gives a null value and unreadable metadata a discarded one. Neither is an
    // object, so both end in the same error, and the type checks keep the conversions further down
    // from throwing.
    const auto metadata = peer ? nlohmann::json::parse(peer->metadata, nullptr, false) : nlohmann::json();
    if (!metadata.is_object() || !metadata.contains("grpcHost") || !metadata["grpcHost"].is_string() || !metadata.contains("grpcPort") ||
        !metadata["grpcPort"].is_number_integer()) {
        result.error = "no gRPC address is known for " + serverId;
        return result;
    }
    const std::string address = metadata["grpcHost"].get<std::string>() + ":" + std::to_string(metadata["grpcPort"].get<int>());
    result.ok = _grpc->Call(address, request, result.payload, result.error);
    return result;
}

// Each step is skipped when its part does not exist, so a second call, or the destructor after an
// explicit one, does nothing more. Discovery goes first, so that the node's record is withdrawn
// before it stops serving.
void LumoraCluster::Terminate() {
    if (_discovery) {
        _discovery->Stop();
        _discovery.reset();
    }
    if (_grpc) {
        // The routes are still open here, so gRPC calls in progress can be answered until the
        // shutdown deadline.
        _grpc->Stop();
        _grpc.reset();
    }
    {
        // Replies publish under this mutex after checking the flag. Once it is released, no reply
        // is using the connection and none will start to, which is what allows the connection to
        // be destroyed below.
        std::lock_guard lock(_routes->mutex);
        _routes->open = false;
    }
    if (_subscription != nullptr) {
        natsSubscription_Unsubscribe(_subscription);
        natsSubscription_Destroy(_subscription);
        _subscription = nullptr;
    }
    if (_connection != nullptr) {
        // Gives answers that are already buffered a bounded time to reach the server before the
        // connection closes.
        natsConnection_FlushTimeout(_connection, _natsConfig.serverShutdownDeadlineMs);
        natsConnection_Close(_connection);
        natsConnection_Destroy(_connection);
        _connection = nullptr;
    }
}

}  // namespace NLumora
