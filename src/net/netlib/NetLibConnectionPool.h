#pragma once

#include <memory>

#include "net/transport/INetworkConnectionPool.h"
#include "platform/netlib/NetServer.h"

namespace torvane {

// Views of the library server's connection table; every lookup makes a new wrapper.
class NetLibConnectionPool final : public INetworkConnectionPool {
public:
    explicit NetLibConnectionPool(std::weak_ptr<platform::netlib::NetServer> server) : _server(std::move(server)) {}

    std::shared_ptr<INetworkConnection> FindConnection(std::int32_t connectionId) const override;
    std::vector<std::shared_ptr<INetworkConnection>> Connections() const override;
    // Connections that own a networked object of the library: the game spawns none.
    std::int32_t ConnectionsCount() const override { return 0; }

private:
    std::weak_ptr<platform::netlib::NetServer> _server;
};

}  // namespace torvane
