#pragma once

#include <memory>

#include "net/transport/ConnectionAPI.h"
#include "net/transport/IServer.h"

namespace torvane {

class ServerApiFactory {
public:
    // Any value but the two adapters throws ArgumentException "Implementation needed" for "api".
    static std::shared_ptr<IServer> CreateServer(ConnectionAPI api);
};

}  // namespace torvane
