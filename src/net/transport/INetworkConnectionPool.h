#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/transport/INetworkConnection.h"

namespace torvane {

class INetworkConnectionPool {
public:
    virtual ~INetworkConnectionPool() = default;
    // The null connection when no connection has the id, never a missing value.
    virtual std::shared_ptr<INetworkConnection> FindConnection(std::int32_t connectionId) const = 0;
    virtual std::vector<std::shared_ptr<INetworkConnection>> Connections() const = 0;
    virtual std::int32_t ConnectionsCount() const = 0;
};

}  // namespace torvane
