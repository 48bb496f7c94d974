#pragma once

#include <cstdint>
#include <memory>

#include "net/transport/INetworkConnection.h"
#include "net/transport/INetworkConnectionPool.h"
#include "net/transport/NetworkDelegates.h"
#include "net/transport/NetworkingConfig.h"

namespace torvane {

// The transport server. Every callback runs from the networking pump on the main thread.
class IServer {
public:
    virtual ~IServer() = default;

    virtual const OnConnectedDelegate& OnConnectedHandler() const = 0;
    virtual void SetOnConnectedHandler(OnConnectedDelegate handler) = 0;
    virtual const OnConnectErrorDelegate& OnConnectErrorHandler() const = 0;
    virtual void SetOnConnectErrorHandler(OnConnectErrorDelegate handler) = 0;
    virtual const OnDisconnectedDelegate& OnDisconnectedHandler() const = 0;
    virtual void SetOnDisconnectedHandler(OnDisconnectedDelegate handler) = 0;
    virtual const OnDisconnectErrorDelegate& OnDisconnectErrorHandler() const = 0;
    virtual void SetOnDisconnectErrorHandler(OnDisconnectErrorDelegate handler) = 0;
    virtual const OnDataErrorDelegate& OnDataErrorHandler() const = 0;
    virtual void SetOnDataErrorHandler(OnDataErrorDelegate handler) = 0;

    virtual const INetworkConnectionPool& ConnectionPool() const = 0;
    virtual void Initialize() = 0;
    virtual bool Configure(const NetworkingConfig& config) = 0;
    // Port 0 picks a free port (see Port). True when the server is listening.
    virtual bool Listen(int port) = 0;
    virtual int Port() const = 0;
    virtual void Stop() = 0;
    virtual void Update() = 0;
    virtual std::shared_ptr<INetworkConnection> FindConnection(std::int32_t connectionId) const = 0;
    virtual void DisconnectAllConnections() = 0;
    virtual void UnregisterHandler(std::int16_t msgType) = 0;
    // Replaces any earlier handler of the id.
    virtual void RegisterHandler(std::int16_t msgType, GameNetworkMessageDelegate handler) = 0;
    // A connection that holds a seat in a match keeps its connection slot when newcomers need
    // one; a transport without such slots ignores it.
    virtual void SetSeated(std::int32_t /*connectionId*/, bool /*seated*/) {}
};

}  // namespace torvane
