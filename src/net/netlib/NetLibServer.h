/*
 * Adapts the networking library's server to the transport interface the game uses. It owns the
 * library server, while the connection pool and the wrappers handed to gameplay code refer to it
 * weakly. Delegates for connection events and handlers for gameplay ids are stored here and looked
 * up when something arrives, so they can be changed while the server runs. The connection limit is
 * fixed at construction and applied by Listen.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "net/netlib/NetLibConnectionPool.h"
#include "net/transport/IServer.h"
#include "platform/engine/RepeatedLog.h"
#include "platform/netlib/NetServer.h"

namespace torvane {

// The transport server over the networking library, listening with NetworkingConfig's
// connection limit. The library pumps it (NetLibRuntime); Update does nothing.
class NetLibServer final : public IServer {
public:
    // Delegates to the constructor below, so both set up the server and the pool in the same way.
    NetLibServer();
    // The connection limit of the host; the game uses NetworkingConfig::MaxConnections.
    explicit NetLibServer(std::size_t maxConnections);

    // The getter gives a reference to the stored delegate, so it shows later changes made through
    // the setter. An empty delegate is allowed: Listen's callbacks test it before calling.
    const OnConnectedDelegate& OnConnectedHandler() const override { return _onConnectedHandler; }
    void SetOnConnectedHandler(OnConnectedDelegate handler) override { _onConnectedHandler = std::move(handler); }
    const OnConnectErrorDelegate& OnConnectErrorHandler() const override { return _onConnectErrorHandler; }
    void SetOnConnectErrorHandler(OnConnectErrorDelegate handler) override { _onConnectErrorHandler = std::move(handler); }
    const OnDisconnectedDelegate& OnDisconnectedHandler() const override { return _onDisconnectedHandler; }
    void SetOnDisconnectedHandler(OnDisconnectedDelegate handler) override { _onDisconnectedHandler = std::move(handler); }
    const OnDisconnectErrorDelegate& OnDisconnectErrorHandler() const override { return _onDisconnectErrorHandler; }
    void SetOnDisconnectErrorHandler(OnDisconnectErrorDelegate handler) override { _onDisconnectErrorHandler = std::move(handler); }
    const OnDataErrorDelegate& OnDataErrorHandler() const override { return _onDataErrorHandler; }
    void SetOnDataErrorHandler(OnDataErrorDelegate handler) override { _onDataErrorHandler = std::move(handler); }

    const INetworkConnectionPool& ConnectionPool() const override { return _connectionPool; }
    void Initialize() override {}
    // Accepts every configuration without reading it; the connection limit comes from the
    // constructor.
    bool Configure(const NetworkingConfig&) override { return true; }
    bool Listen(int port) override;
    int Port() const override { return _server->Port(); }
    // Shuts the library server down but keeps the object, so the pool's weak reference can still
    // be locked afterwards.
    void Stop() override { _server->Shutdown(); }
    void Update() override {}
    // An unknown id gives the null connection, whose sends report success and do nothing.
    std::shared_ptr<INetworkConnection> FindConnection(std::int32_t connectionId) const override {
        return _connectionPool.FindConnection(connectionId);
    }
    void DisconnectAllConnections() override { _server->DisconnectAll(); }
    // A message of this id that arrives later is logged as having no handler and counts as a fault
    // of its sender.
    void UnregisterHandler(std::int16_t msgType) override { _handlers.erase(msgType); }
    // One handler per id: a second registration replaces the first.
    void RegisterHandler(std::int16_t msgType, GameNetworkMessageDelegate handler) override { _handlers[msgType] = std::move(handler); }
    void SetSeated(std::int32_t connectionId, bool seated) override { _server->SetSeated(connectionId, seated); }

    // Read-only access to the library server; changes go through the adapter's own methods.
    const platform::netlib::NetServer& Library() const { return *_server; }

private:
    // Runs for each gameplay envelope; body is valid only during the call, and so is the message
    // passed to the handler.
    void OnMessage(std::int32_t connectionId, platform::netlib::NetReader& body);

    OnConnectedDelegate _onConnectedHandler;
    OnConnectErrorDelegate _onConnectErrorHandler;
    OnDisconnectedDelegate _onDisconnectedHandler;
    OnDisconnectErrorDelegate _onDisconnectErrorHandler;
    OnDataErrorDelegate _onDataErrorHandler;
    std::size_t _maxConnections;
    // Shared so that the pool and the wrappers can hold weak references. A wrapper kept by
    // gameplay code does not extend the server's life.
    std::shared_ptr<platform::netlib::NetServer> _server;
    // Must stay below _server: members are initialised in declaration order, and the pool takes
    // its reference from it.
    NetLibConnectionPool _connectionPool;
    // Keyed by gameplay id, not by the library's message kind, which is the same for all of them.
    std::unordered_map<std::int16_t, GameNetworkMessageDelegate> _handlers;
    platform::engine::RepeatedLog _log;
};

}  // namespace torvane
