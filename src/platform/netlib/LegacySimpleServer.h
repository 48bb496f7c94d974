/*
 * Holds the state of a server that derived classes extend by overriding callbacks, while message
 * handlers are registered by type. The host exists only between a successful Listen and Stop, and
 * Send and IsConnected answer false without it. The slot table is the server's own record beside
 * the host's, changed as connections come and go and cleared by Stop.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/netlib/EnetHost.h"
#include "platform/netlib/LegacyMessage.h"
#include "platform/netlib/LegacyTopology.h"

namespace torvane::platform::netlib {

// The older layer's simple server: a connection table whose slots empty when a connection
// ends, handlers by message type, and five overridable connection callbacks. Its owner pumps
// it with Update.
class LegacySimpleServer {
public:
    using Handler = std::function<void(const LegacyMessage&)>;
    // The error OnDataError gets for a frame under two bytes, too short to hold a type.
    static constexpr std::uint8_t MalformedFrame = 4;

    virtual ~LegacySimpleServer() = default;

    void Initialize() { _initialized = true; }
    bool Configure(const LegacyHostTopology& topology);
    bool Listen(std::uint16_t port);
    std::uint16_t Port() const { return _host ? _host->Port() : 0; }
    void Stop();
    void Update();

    // A second handler for a type replaces the first.
    void RegisterHandler(std::uint16_t type, Handler handler) { _handlers[type] = std::move(handler); }
    void UnregisterHandler(std::uint16_t type) { _handlers.erase(type); }

    // Slots hold 0 once their connection has ended.
    const std::vector<std::int32_t>& Connections() const { return _slots; }
    // Asks the host, not the slot table.
    bool IsConnected(std::int32_t connectionId) const { return _host && _host->IsConnected(connectionId); }
    // The frame must already start with its big-endian type, since nothing is added here. False
    // for a channel outside the configured ones.
    bool Send(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> frame);
    void Disconnect(std::int32_t connectionId);
    void DisconnectAllConnections();

protected:
    virtual void OnConnected(std::int32_t) {}
    virtual void OnDisconnected(std::int32_t) {}
    virtual void OnConnectError(std::int32_t, std::uint8_t) {}
    virtual void OnDisconnectError(std::int32_t, std::uint8_t) {}
    virtual void OnDataError(std::int32_t, std::uint8_t) {}

private:
    void EmptySlot(std::int32_t connectionId);
    void Deliver(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> frame);

    bool _initialized = false;
    LegacyHostTopology _topology;
    std::unique_ptr<EnetHost> _host;
    std::vector<std::int32_t> _slots;
    // Ids closed by Disconnect whose OnDisconnected is still owed by Update.
    std::vector<std::int32_t> _locallyClosed;
    std::unordered_map<std::uint16_t, Handler> _handlers;
};

}  // namespace torvane::platform::netlib
