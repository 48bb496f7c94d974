/*
 * Looks connections up in the library server's live table and wraps them for gameplay code. The
 * server is held weakly, so once it is gone a lookup gives the null connection and the list is
 * empty.
 */
#include "net/netlib/NetLibConnectionPool.h"

#include "net/netlib/NetLibConnectionWrapper.h"

namespace torvane {

std::shared_ptr<INetworkConnection> NetLibConnectionPool::FindConnection(std::int32_t connectionId) const {
    const auto live = _server.lock();
    // An unknown id gives an object with connection id 0, not a null pointer, so the result can be
    // used without a null check.
    if (!live || !live->HasConnection(connectionId)) return std::make_shared<NullNetworkConnection>();
    return std::make_shared<NetLibConnectionWrapper>(_server, connectionId);
}

std::vector<std::shared_ptr<INetworkConnection>> NetLibConnectionPool::Connections() const {
    std::vector<std::shared_ptr<INetworkConnection>> connections;
    if (const auto live = _server.lock()) {
        for (const std::int32_t id : live->ConnectionIds()) connections.push_back(std::make_shared<NetLibConnectionWrapper>(_server, id));
    }
    return connections;
}

}  // namespace torvane
