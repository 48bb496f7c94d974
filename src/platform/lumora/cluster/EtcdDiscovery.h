#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/lumora/cluster/ClusterConfig.h"

namespace NLumora {

enum class ServiceDiscoveryAction { ServerAdded = 0, ServerRemoved = 1 };

// Service discovery on etcd's v3 JSON gateway. This node's record lives under
// "<prefix>servers/<type>/<id>" on a lease that a heartbeat keeps alive (every third of the
// time-to-live); a lost lease or a restarted etcd makes the heartbeat register again. The
// servers of the filtered types come from a range, then a watch; a periodic full sync repairs
// missed events. The listener runs on the discovery threads, one event at a time, and only
// for real changes (a server it has not announced, or one it announced that is gone).
class EtcdDiscovery {
public:
    using Listener = std::function<void(ServiceDiscoveryAction, const Server&)>;

    EtcdDiscovery(SDConfig config, Server self, Listener listener);
    ~EtcdDiscovery();
    EtcdDiscovery(const EtcdDiscovery&) = delete;
    EtcdDiscovery& operator=(const EtcdDiscovery&) = delete;

    // Registers this node and starts the threads; false (with the reason) when etcd cannot be
    // reached after the retries or answers with an error.
    bool Start(std::string& error);
    // Revokes the lease and stops the threads.
    void Stop();

    std::vector<Server> KnownServers() const;
    std::string KeyOf(const Server& server) const;

private:
    std::optional<nlohmann::json> Call(const std::string& path, const nlohmann::json& body, std::string& error) const;
    std::optional<nlohmann::json> CallWithRetries(const std::string& path, const nlohmann::json& body, std::string& error) const;
    bool Register(std::string& error);
    bool KeepAlive();
    // Full range of the servers and a diff against what was announced; gives the revision,
    // or -1 when etcd could not be read.
    std::int64_t Sync();
    std::int64_t SyncServers();
    // Applies every complete watch message in the buffer; false when the watch must restart.
    bool ReadWatchMessages(std::string& buffer);
    void ApplyPut(const Server& server);
    void ApplyDelete(const std::string& key);
    std::optional<Server> ServerFromKey(const std::string& key) const;
    bool Wanted(const std::string& type) const;

    void HeartbeatLoop();
    void WatchLoop();
    // Streams one watch from the revision until it breaks or the discovery stops.
    void Watch(std::int64_t fromRevision);
    bool SleepFor(std::chrono::milliseconds duration);

    const SDConfig _config;
    const Server _self;
    const Listener _listener;
    std::vector<std::string> _endpoints;
    std::set<std::string> _typeFilters;
    std::string _serversPrefix;

    std::mutex _leaseMutex;
    std::string _leaseId;

    // Guards _known; the listener is called under _eventMutex so that events stay in order.
    mutable std::mutex _stateMutex;
    std::map<std::string, Server> _known;
    std::mutex _eventMutex;

    std::atomic<bool> _stopping{false};
    std::mutex _sleepMutex;
    std::condition_variable _wake;
    std::thread _heartbeat;
    std::thread _watcher;
};

}  // namespace NLumora
