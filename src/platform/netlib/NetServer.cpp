/*
 * Accepts connections through an EnetHost and picks a handler for each message by the two-byte
 * little-endian kind in front. Update reports connections closed by Disconnect, then services the
 * host, whose events lead to the handlers. The set of authenticated ids loses an id when its
 * connection is closed here or reported closed by the host, and Shutdown empties it.
 */
#include "platform/netlib/NetServer.h"

#include <string>

#include "platform/engine/Debug.h"
#include "platform/netlib/NetLibRuntime.h"

namespace torvane::platform::netlib {

NetServer::NetServer() { NetLibRuntime::Add(this); }

NetServer::~NetServer() { NetLibRuntime::Remove(this); }

void NetServer::RegisterHandler(std::uint16_t kind, MessageHandler handler, bool requireAuthentication) {
    _handlers[kind] = Handler{std::move(handler), requireAuthentication};
}

bool NetServer::Listen(std::uint16_t port, std::size_t maxConnections) {
    // An active server ignores both arguments and keeps its port and limit; call Shutdown first to
    // change them.
    if (_host) return true;
    _host = EnetHost::CreateServer(port, maxConnections);
    return _host != nullptr;
}

std::uint16_t NetServer::Port() const { return _host ? _host->Port() : 0; }

// Open connections get no disconnect notification, and waiting ones are dropped. The handlers stay
// for a later Listen.
void NetServer::Shutdown() {
    _host.reset();
    _authenticated.clear();
    _locallyClosed.clear();
}

bool NetServer::HasConnection(std::int32_t connectionId) const { return _host && _host->IsConnected(connectionId); }

std::vector<std::int32_t> NetServer::ConnectionIds() const { return _host ? _host->ConnectionIds() : std::vector<std::int32_t>{}; }

void NetServer::SetAuthenticated(std::int32_t connectionId, bool authenticated) {
    if (!authenticated) {
        _authenticated.erase(connectionId);
    } else if (HasConnection(connectionId)) {
        // Only for a live connection: an id without one would stay in the set, with no disconnect
        // to come and erase it.
        _authenticated.insert(connectionId);
    }
}

bool NetServer::Send(std::int32_t connectionId, std::uint16_t kind, std::uint8_t channel, std::span<const std::uint8_t> body) {
    if (!_host) return false;
    _sendBuffer.clear();
    _sendBuffer.push_back(static_cast<std::uint8_t>(kind));
    _sendBuffer.push_back(static_cast<std::uint8_t>(kind >> 8));
    _sendBuffer.insert(_sendBuffer.end(), body.begin(), body.end());
    return _host->Send(connectionId, channel, _sendBuffer);
}

void NetServer::Disconnect(std::int32_t connectionId) {
    if (!HasConnection(connectionId)) return;
    _host->Disconnect(connectionId);
    _authenticated.erase(connectionId);
    _locallyClosed.push_back(connectionId);
}

void NetServer::DisconnectAll() {
    // ConnectionIds returns its own vector, so closing connections does not disturb the loop.
    for (const std::int32_t id : ConnectionIds()) Disconnect(id);
}

void NetServer::Update() {
    std::vector<std::int32_t> closed;
    // Taken first, so a Disconnect made by a handler is kept for the next Update.
    closed.swap(_locallyClosed);
    for (const std::int32_t id : closed) {
        if (_disconnected) _disconnected(id);
    }
    if (!_host) return;
    HostEvents events;
    events.connected = [this](std::int32_t id) {
        if (_connected) _connected(id);
    };
    events.disconnected = [this](std::int32_t id) {
        // Erased first, so the handler already sees the id as unauthenticated.
        _authenticated.erase(id);
        if (_disconnected) _disconnected(id);
    };
    events.received = [this](std::int32_t id, std::uint8_t, std::span<const std::uint8_t> data) { Received(id, data); };
    _host->Service(events);
    _log.Flush();
}

bool NetServer::CountFault(std::int32_t connectionId) { return _host && _host->CountFault(connectionId); }

void NetServer::Received(std::int32_t connectionId, std::span<const std::uint8_t> data) {
    if (data.size() < 2) {
        // A message too short for its kind and an unknown kind count as faults; one refused for
        // lack of authentication does not.
        CountFault(connectionId);
        if (_error) _error(connectionId, MalformedMessage);
        return;
    }
    const auto kind = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const auto found = _handlers.find(kind);
    if (found == _handlers.end()) {
        _log.Error("unknown-kind", "[NetLib] No handler for message kind " + std::to_string(kind) + " from connection " +
                                       std::to_string(connectionId) + ".");
        CountFault(connectionId);
        return;
    }
    if (found->second.requireAuthentication && !IsAuthenticated(connectionId)) return;
    // Copied, because the handler may unregister or replace itself while it runs.
    const MessageHandler handle = found->second.handle;
    NetReader body(data.subspan(2));
    handle(connectionId, body);
}

}  // namespace torvane::platform::netlib
