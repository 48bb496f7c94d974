#pragma once

#include <memory>

#include "net/transport/ConnectionAPI.h"
#include "net/transport/IClient.h"

namespace torvane {

class ClientApiFactory {
public:
    // A new transport client of the adapter; a throttling connector when ThrottleConfig is
    // enabled. Any other value throws ArgumentException "Implementation needed" for "api".
    static std::shared_ptr<IClient> CreateClient(ConnectionAPI api);
};

}  // namespace torvane
