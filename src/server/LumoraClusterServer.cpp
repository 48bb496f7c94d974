/*
 * Joins this process to the cluster, tracks the metagame servers that discovery reports for its
 * own stack, and sends requests to one of them picked at random. A request goes from RPC into a
 * queue, from there through the worker thread to Send, and its outcome returns as a callback
 * dispatched to the main thread. The queue and the server list have separate locks, so discovery
 * can change the list while calls are being queued. Destroy lets the worker empty the queue before
 * the cluster node is terminated.
 */
#include "server/LumoraClusterServer.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "foundation/tasks/MainThreadDispatcher.h"

namespace torvane {

namespace {

// The canonical DNS name of this machine, else its plain name.
std::string DnsHostName() {
    const std::string name = MachineName();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* result = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) return name;
    std::string canonical = result->ai_canonname != nullptr ? result->ai_canonname : name;
    freeaddrinfo(result);
    return canonical;
}

}  // namespace

LumoraClusterServer::LumoraClusterServer(NLumora::SDConfig sdConfig, NLumora::NatsConfig natsConfig, NLumora::GrpcConfig grpcConfig,
                                         ServerDefines defines, std::string serverId, std::function<void()> ready)
    : _defines(std::move(defines)),
      _sdConfig(std::move(sdConfig)),
      _natsConfig(std::move(natsConfig)),
      _grpcConfig(std::move(grpcConfig)),
      _ready(std::move(ready)) {
    // Peers can tell the game and stack of this node from its record.
    const nlohmann::ordered_json metadata = {{"game", "torvane"}, {"serverType", ServerType}, {"stack", _defines.stack}};
    _server = NLumora::Server{std::move(serverId), ServerType, metadata.dump(), DnsHostName(), 0};
    // Started in the body, when all members are constructed: the loop uses _cluster, which is
    // declared after _worker.
    _worker = std::thread([this] { WorkerLoop(); });
}

LumoraClusterServer::~LumoraClusterServer() { Destroy(); }

LumoraClusterServer::ServerMetadata LumoraClusterServer::ParseMetadata(const std::string& json) {
    ServerMetadata metadata;
    // The false turns off exceptions, so malformed text gives a value that is not an object. It
    // then falls back to the stack "default", as does a record whose "stack" is missing or not a
    // string.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_object() && parsed.contains("stack") && parsed["stack"].is_string()) metadata.stack = parsed["stack"].get<std::string>();
    return metadata;
}

bool LumoraClusterServer::Initialize() {
    try {
        auto listener = [this](NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) { OnDiscovery(action, server); };
        const auto level = static_cast<NLumora::NativeLogLevel>(_defines.nativeLogLevel);
        if (_defines.useGRPC) {
            _cluster.Initialize(_grpcConfig, _sdConfig, _server, level, listener, "");
        } else {
            _cluster.Initialize(_natsConfig, _sdConfig, _server, level, listener, "");
        }
        return false;
    } catch (const std::exception& error) {
        Logger::LogError("Failed to initialize lumora server! {0}", std::string(error.what()));
        return true;
    }
}

void LumoraClusterServer::OnDiscovery(NLumora::ServiceDiscoveryAction action, const NLumora::Server& server) {
    if (server.type != MetagameType || ParseMetadata(server.metadata).stack != _defines.stack) return;
    if (action == NLumora::ServiceDiscoveryAction::ServerRemoved) {
        RemoveServer(server.id);
    } else {
        AddServer(server.id);
    }
}

// A server announced twice is listed once, so it gets no extra weight in the random pick. The
// ready callback is taken out under the lock, which leaves it to the first caller alone, and is
// dispatched after the lock is released.
void LumoraClusterServer::AddServer(const std::string& serverId) {
    std::function<void()> ready;
    {
        std::lock_guard lock(_serversMutex);
        if (std::find(validServers.begin(), validServers.end(), serverId) == validServers.end()) validServers.push_back(serverId);
        ready = std::move(_ready);
        // A moved-from std::function has an unspecified value, so it is cleared explicitly to keep
        // a later call from announcing readiness again.
        _ready = nullptr;
    }
    _serversWake.notify_all();
    if (ready) MainThreadDispatcher::Dispatch(std::move(ready));
}

void LumoraClusterServer::RemoveServer(const std::string& serverId) {
    std::lock_guard lock(_serversMutex);
    validServers.erase(std::remove(validServers.begin(), validServers.end(), serverId), validServers.end());
}

std::vector<std::string> LumoraClusterServer::ValidServers() const {
    std::lock_guard lock(_serversMutex);
    return validServers;
}

// Later calls return at once, so the destructor may follow an explicit Destroy. The worker is
// joined before Terminate because it may still be sending queued calls through _cluster.
void LumoraClusterServer::Destroy() {
    {
        std::lock_guard lock(_callsMutex);
        if (_stopping) return;
        _stopping = true;
    }
    _callsWake.notify_all();
    {
        // Taken so that a call between its check and its wait still hears of the stop.
        std::lock_guard lock(_serversMutex);
    }
    _serversWake.notify_all();
    if (_worker.joinable()) _worker.join();
    _cluster.Terminate();
}

void LumoraClusterServer::RegisterRoute(const std::string& key, NLumora::LumoraCluster::Handler handler) {
    _cluster.RegisterRoute(key, std::move(handler));
}

// The stop flag is checked under the lock that guards the queue, so a call is either queued before
// the stop and still handled by the worker, or refused here with its failure dispatched.
void LumoraClusterServer::RPC(const NLumora::Route& route, std::string request, Success success, Failure failure) {
    {
        std::lock_guard lock(_callsMutex);
        if (!_stopping) {
            _calls.push_back({route, std::move(request), std::move(success), std::move(failure)});
            _callsWake.notify_one();
            return;
        }
    }
    Logger::LogError("Failed to RPC route: {0}, error: {1}", route.ToString(), std::string("the cluster node is stopped"));
    if (failure) MainThreadDispatcher::Dispatch([failure] { failure("the cluster node is stopped"); });
}

void LumoraClusterServer::WorkerLoop() {
    std::unique_lock lock(_callsMutex);
    while (true) {
        _callsWake.wait(lock, [this] { return _stopping || !_calls.empty(); });
        // Calls queued before the stop still go out, so a last result report is not lost.
        if (_calls.empty()) return;
        Call call = std::move(_calls.front());
        _calls.pop_front();
        // Released while sending, so that RPC can queue more calls without waiting for the one in
        // flight.
        lock.unlock();
        Send(call);
        lock.lock();
    }
}

void LumoraClusterServer::Send(const Call& call) {
    std::string target;
    {
        std::unique_lock lock(_serversMutex);
        // With a server listed this does not wait at all. A time-to-live of 0 or less still gives
        // one second, and a stop ends the wait early, in which case an empty list fails the call.
        _serversWake.wait_for(lock, std::chrono::seconds(std::max(1, _sdConfig.heartbeatTTLSec)),
                              [this] { return !validServers.empty() || _stopping; });
        if (!validServers.empty()) {
            // Both bounds are inclusive: three servers give 0 to 2. The check for an empty list
            // also keeps size() - 1 from wrapping round.
            std::uniform_int_distribution<std::size_t> pick(0, validServers.size() - 1);
            target = validServers[pick(_random)];
        }
    }
    NLumora::LumoraCluster::RpcResult result;
    if (target.empty()) {
        result.error = "no metagame server is known";
    } else {
        // Runs after the list's lock is released, so discovery can add and remove servers during a
        // slow call.
        result = _cluster.Rpc(target, call.route, call.request);
    }
    if (result.ok) {
        if (call.success) MainThreadDispatcher::Dispatch([success = call.success, answer = std::move(result.payload)] { success(answer); });
        return;
    }
    Logger::LogError("Failed to RPC route: {0}, error: {1}", call.route.ToString(), result.error);
    if (call.failure) MainThreadDispatcher::Dispatch([failure = call.failure, error = result.error] { failure(error); });
}

}  // namespace torvane
