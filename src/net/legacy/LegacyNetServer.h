/*
 * Adapts the older layer's simple server to the IServer interface, mostly by forwarding calls and
 * narrowing message ids to the layer's unsigned type. The simple server is shared between this
 * object and its connection pool, while the connection objects made from it refer to it weakly.
 * Events and messages flow from the simple server through the handlers stored here.
 */
#pragma once

#include <memory>

#include "net/legacy/LegacyNetWrappers.h"
#include "net/transport/IServer.h"

namespace torvane {

// The transport server over the older layer's simple server, which this server pumps in Update.
class LegacyNetServer final : public IServer {
public:
    LegacyNetServer();

    // The returned handler may be empty, so test it before calling it.
    const OnConnectedDelegate& OnConnectedHandler() const override { return _onConnectedHandler; }
    void SetOnConnectedHandler(OnConnectedDelegate handler) override { _onConnectedHandler = std::move(handler); }
    const OnConnectErrorDelegate& OnConnectErrorHandler() const override { return _onConnectErrorHandler; }
    // Connect errors report the bare id, without a connection object, unlike the other error
    // handlers.
    void SetOnConnectErrorHandler(OnConnectErrorDelegate handler) override { _onConnectErrorHandler = std::move(handler); }
    const OnDisconnectedDelegate& OnDisconnectedHandler() const override { return _onDisconnectedHandler; }
    void SetOnDisconnectedHandler(OnDisconnectedDelegate handler) override { _onDisconnectedHandler = std::move(handler); }
    const OnDisconnectErrorDelegate& OnDisconnectErrorHandler() const override { return _onDisconnectErrorHandler; }
    void SetOnDisconnectErrorHandler(OnDisconnectErrorDelegate handler) override { _onDisconnectErrorHandler = std::move(handler); }
    const OnDataErrorDelegate& OnDataErrorHandler() const override { return _onDataErrorHandler; }
    void SetOnDataErrorHandler(OnDataErrorDelegate handler) override { _onDataErrorHandler = std::move(handler); }

    const INetworkConnectionPool& ConnectionPool() const override { return _connectionPool; }
    void Initialize() override { _server->Initialize(); }
    // The argument is not read: the topology comes from the static settings.
    bool Configure(const NetworkingConfig& config) override;
    bool Listen(int port) override;
    int Port() const override { return _server->Port(); }
    void Stop() override { _server->Stop(); }
    void Update() override { _server->Update(); }
    // Does not return null: an unknown id gives a NullNetworkConnection, so test the connection
    // itself and not the pointer.
    std::shared_ptr<INetworkConnection> FindConnection(std::int32_t connectionId) const override {
        return _connectionPool.FindConnection(connectionId);
    }
    void DisconnectAllConnections() override { _server->DisconnectAllConnections(); }
    void UnregisterHandler(std::int16_t msgType) override { _server->UnregisterHandler(static_cast<std::uint16_t>(msgType)); }
    void RegisterHandler(std::int16_t msgType, GameNetworkMessageDelegate handler) override;

private:
    OnConnectedDelegate _onConnectedHandler;
    OnConnectErrorDelegate _onConnectErrorHandler;
    OnDisconnectedDelegate _onDisconnectedHandler;
    OnDisconnectErrorDelegate _onDisconnectErrorHandler;
    OnDataErrorDelegate _onDataErrorHandler;
    // Declared before the pool on purpose: members are initialised in declaration order and the
    // pool is built from this pointer.
    std::shared_ptr<LegacyNetSimpleServerImp> _server;
    // Holds no list of its own; it asks the simple server for the current ids at each call.
    LegacyNetConnectionPool _connectionPool;
};

}  // namespace torvane
