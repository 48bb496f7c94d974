#pragma once

#include <functional>
#include <string>

#include "platform/lumora/cluster/LumoraCluster.h"
#include "platform/lumora/cluster/Route.h"

namespace torvane {

// The server's view of its cluster node.
class IClusterServerInterface {
public:
    using Success = std::function<void(const std::string& answer)>;
    using Failure = std::function<void(const std::string& error)>;

    virtual ~IClusterServerInterface() = default;
    virtual void AddServer(const std::string& serverId) = 0;
    virtual void RemoveServer(const std::string& serverId) = 0;
    virtual void Destroy() = 0;
    // True means failure, as the cluster's callers expect.
    virtual bool Initialize() = 0;
    // Sends the serialised request to a known metagame server off the calling thread; exactly
    // one of the callbacks then runs, on the main thread, with the serialised answer or the error.
    virtual void RPC(const NLumora::Route& route, std::string request, Success success, Failure failure) = 0;
    // Serves incoming calls to "service.method"; throws NLumora::LumoraException when the key
    // is taken or the node is not up.
    virtual void RegisterRoute(const std::string& key, NLumora::LumoraCluster::Handler handler) = 0;
};

}  // namespace torvane
