#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/RepeatedLog.h"
#include "platform/netlib/EnetHost.h"
#include "platform/netlib/NetReader.h"

namespace torvane::platform::netlib {

// The library's server: a host bound to a port with a connection limit, its connections by
// id, typed message handlers by kind and connection notifications, all reported from Update.
class NetServer {
public:
    using MessageHandler = std::function<void(std::int32_t connectionId, NetReader& body)>;
    using ConnectionHandler = std::function<void(std::int32_t connectionId)>;
    // Data errors: a message shorter than its header.
    static constexpr std::uint8_t MalformedMessage = 4;

    NetServer();
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    void SetConnectedHandler(ConnectionHandler handler) { _connected = std::move(handler); }
    void SetDisconnectedHandler(ConnectionHandler handler) { _disconnected = std::move(handler); }
    void SetErrorHandler(std::function<void(std::int32_t connectionId, std::uint8_t error)> handler) { _error = std::move(handler); }
    void RegisterHandler(std::uint16_t kind, MessageHandler handler, bool requireAuthentication);
    void UnregisterHandler(std::uint16_t kind) { _handlers.erase(kind); }

    // Port 0 picks a free port (see Port). False when the port cannot be bound.
    bool Listen(std::uint16_t port, std::size_t maxConnections);
    bool IsActive() const { return _host != nullptr; }
    std::uint16_t Port() const;
    std::uint64_t TotalSentBytes() const { return _host ? _host->TotalSentBytes() : 0; }
    void Shutdown();

    bool HasConnection(std::int32_t connectionId) const;
    std::vector<std::int32_t> ConnectionIds() const;
    void SetAuthenticated(std::int32_t connectionId, bool authenticated);
    bool IsAuthenticated(std::int32_t connectionId) const { return _authenticated.contains(connectionId); }
    bool Send(std::int32_t connectionId, std::uint16_t kind, std::uint8_t channel, std::span<const std::uint8_t> body);
    // Drops the connection at once; its disconnect notification comes from the next Update.
    void Disconnect(std::int32_t connectionId);
    void DisconnectAll();
    // One message the game could not use; past the host's fault limit the connection is closed.
    bool CountFault(std::int32_t connectionId);
    // A seated connection keeps its slot when newcomers need one (see EnetHost).
    void SetSeated(std::int32_t connectionId, bool seated) {
        if (_host) _host->SetSeated(connectionId, seated);
    }

    void Update();

private:
    void Received(std::int32_t connectionId, std::span<const std::uint8_t> data);

    struct Handler {
        MessageHandler handle;
        bool requireAuthentication = false;
    };

    std::unique_ptr<EnetHost> _host;
    std::unordered_set<std::int32_t> _authenticated;
    std::vector<std::int32_t> _locallyClosed;
    ConnectionHandler _connected;
    ConnectionHandler _disconnected;
    std::function<void(std::int32_t, std::uint8_t)> _error;
    std::unordered_map<std::uint16_t, Handler> _handlers;
    std::vector<std::uint8_t> _sendBuffer;
    engine::RepeatedLog _log;
};

}  // namespace torvane::platform::netlib
