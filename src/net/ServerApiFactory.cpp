/*
 * Turns the configured connection API into a new transport server, owned by the caller through the
 * IServer interface.
 */
#include "net/ServerApiFactory.h"

#include "foundation/core/Exceptions.h"
#include "net/legacy/LegacyNetServer.h"
#include "net/netlib/NetLibServer.h"

namespace torvane {

std::shared_ptr<IServer> ServerApiFactory::CreateServer(ConnectionAPI api) {
    switch (api) {
        case ConnectionAPI::NetLib: return std::make_shared<NetLibServer>();
        case ConnectionAPI::LegacyNet: return std::make_shared<LegacyNetServer>();
    }
    // Reached only by a value outside the two cases, such as one cast from an integer.
    throw ArgumentException("Implementation needed", "api");
}

}  // namespace torvane
