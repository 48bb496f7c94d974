/*
 * Keeps one connection to a server through an EnetHost and exchanges messages that start with a
 * two-byte little-endian kind, which picks the handler. Connect and Disconnect only queue what
 * they have to report; Update runs that queue, then services the host. A connection id of 0 means
 * none, and host events for another id are ignored, so late events of a dropped connection do not
 * touch a newer one.
 */
#include "platform/netlib/NetClient.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/netlib/NetLibRuntime.h"

namespace torvane::platform::netlib {

NetClient::NetClient() { NetLibRuntime::Add(this); }

// The pump keeps a plain pointer to the client, so it must be taken out before the object goes.
NetClient::~NetClient() { NetLibRuntime::Remove(this); }

void NetClient::RegisterHandler(std::uint16_t kind, MessageHandler handler, bool requireAuthentication) {
    _handlers[kind] = Handler{std::move(handler), requireAuthentication};
}

void NetClient::Connect(const std::string& host, std::uint16_t port) {
    if (_shutdown) return;
    // This queues a disconnect notification, which the next Update runs before any error queued
    // below.
    if (_connectionId != 0) Disconnect();
    _authenticated = false;
    if (!_host) _host = EnetHost::CreateClient();
    if (!_host) {
        _pendingNotifications.push_back([this] {
            // The handler is looked up when the notification runs, so one set after Connect still
            // gets the error.
            if (_error) _error(static_cast<std::uint8_t>(HostError::HostCreationFailed));
        });
        return;
    }
    HostError error = HostError::None;
    _connectionId = _host->Connect(host, port, error);
    if (_connectionId == 0) {
        _pendingNotifications.push_back([this, error] {
            if (_error) _error(static_cast<std::uint8_t>(error));
        });
    }
}

bool NetClient::IsConnected() const { return _host && _connectionId != 0 && _host->IsConnected(_connectionId); }

void NetClient::Disconnect() {
    if (_connectionId == 0) return;
    _host->Disconnect(_connectionId);
    _connectionId = 0;
    _authenticated = false;
    _pendingNotifications.push_back([this] {
        if (_disconnected) _disconnected();
    });
}

void NetClient::Shutdown() {
    // The host is told of the disconnect before it is destroyed; unlike in Disconnect, nothing is
    // queued.
    if (_host && _connectionId != 0) _host->Disconnect(_connectionId);
    _connectionId = 0;
    _host.reset();
    _pendingNotifications.clear();
    _shutdown = true;
}

bool NetClient::Send(std::uint16_t kind, std::uint8_t channel, std::span<const std::uint8_t> body) {
    if (!IsConnected()) return false;
    _sendBuffer.clear();
    _sendBuffer.push_back(static_cast<std::uint8_t>(kind));
    // Low byte first: kind 300 goes out as 2C 01.
    _sendBuffer.push_back(static_cast<std::uint8_t>(kind >> 8));
    _sendBuffer.insert(_sendBuffer.end(), body.begin(), body.end());
    return _host->Send(_connectionId, channel, _sendBuffer);
}

void NetClient::Update() {
    // A notification may queue another (a handler that disconnects), so take the list first.
    std::vector<std::function<void()>> notifications;
    notifications.swap(_pendingNotifications);
    for (auto& notify : notifications) notify();
    // Checked after the notifications, since one of them may have called Shutdown.
    if (!_host) return;
    HostEvents events;
    events.connected = [this](std::int32_t id) {
        if (id == _connectionId && _connected) _connected();
    };
    events.disconnected = [this](std::int32_t id) {
        if (id != _connectionId) return;
        // Cleared before the handler runs, so a Connect from it does not find the old id and queue
        // a second disconnect.
        _connectionId = 0;
        _authenticated = false;
        if (_disconnected) _disconnected();
    };
    events.received = [this](std::int32_t id, std::uint8_t channel, std::span<const std::uint8_t> data) {
        if (id == _connectionId) Received(channel, data);
    };
    _host->Service(events);
}

void NetClient::Received(std::uint8_t, std::span<const std::uint8_t> data) {
    if (data.size() < 2) {
        engine::Debug::LogError("[NetLib] Dropped a message shorter than its header.");
        return;
    }
    const auto kind = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const auto found = _handlers.find(kind);
    if (found == _handlers.end()) {
        engine::Debug::LogError("[NetLib] No handler for message kind " + std::to_string(kind) + ".");
        return;
    }
    // This drop is silent, unlike the two above.
    if (found->second.requireAuthentication && !_authenticated) return;
    // The handler may replace itself while it runs.
    const MessageHandler handle = found->second.handle;
    NetReader body(data.subspan(2));
    handle(body);
}

}  // namespace torvane::platform::netlib
