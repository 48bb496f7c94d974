#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/netlib/EnetHost.h"
#include "platform/netlib/NetReader.h"

namespace torvane::platform::netlib {

// The library's client: one connection to one server, typed message handlers keyed by the
// library's message kind (a uint16 before each message body), and connect, disconnect and
// error notifications. Everything it reports, it reports from Update, on the pumping thread.
class NetClient {
public:
    using MessageHandler = std::function<void(NetReader& body)>;

    NetClient();
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    // An empty function removes the handler.
    void SetConnectedHandler(std::function<void()> handler) { _connected = std::move(handler); }
    void SetDisconnectedHandler(std::function<void()> handler) { _disconnected = std::move(handler); }
    void SetErrorHandler(std::function<void(std::uint8_t error)> handler) { _error = std::move(handler); }
    // Messages of a kind that requires authentication are dropped until SetAuthenticated(true).
    void RegisterHandler(std::uint16_t kind, MessageHandler handler, bool requireAuthentication);
    void UnregisterHandler(std::uint16_t kind) { _handlers.erase(kind); }

    // Starts connecting to host:port; a failure is reported from the next Update.
    void Connect(const std::string& host, std::uint16_t port);
    bool IsConnected() const;
    bool HasConnection() const { return _connectionId != 0; }
    void SetAuthenticated(bool authenticated) { _authenticated = authenticated; }
    // Drops the connection at once; the disconnect notification comes from the next Update.
    void Disconnect();
    // Ends the client for good: no connection, no further notification.
    void Shutdown();
    // False when not connected or the message is too large.
    bool Send(std::uint16_t kind, std::uint8_t channel, std::span<const std::uint8_t> body);

    void Update();

private:
    void Received(std::uint8_t channel, std::span<const std::uint8_t> data);

    struct Handler {
        MessageHandler handle;
        bool requireAuthentication = false;
    };

    std::unique_ptr<EnetHost> _host;
    std::int32_t _connectionId = 0;
    bool _authenticated = false;
    bool _shutdown = false;
    std::vector<std::function<void()>> _pendingNotifications;
    std::function<void()> _connected;
    std::function<void()> _disconnected;
    std::function<void(std::uint8_t)> _error;
    std::unordered_map<std::uint16_t, Handler> _handlers;
    std::vector<std::uint8_t> _sendBuffer;
};

}  // namespace torvane::platform::netlib
