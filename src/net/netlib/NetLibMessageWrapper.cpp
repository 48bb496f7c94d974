/*
 * Makes a new wrapper for the sender on each call, which also marks that connection as
 * authenticated.
 */
#include "net/netlib/NetLibMessageWrapper.h"

#include "net/netlib/NetLibConnectionWrapper.h"

namespace torvane {

std::shared_ptr<INetworkConnection> NetLibMessageWrapper::conn() const {
    return std::make_shared<NetLibConnectionWrapper>(_server, _connectionId);
}

}  // namespace torvane
