/*
 * Runs a server over an EnetHost and hands its events to overridable callbacks and to handlers
 * found by message type. Initialize and a successful Configure must come before Listen. After that
 * Update drives the work: it first reports connections closed by Disconnect, then services the
 * host, whose connect and disconnect events keep the slot table.
 */
#include "platform/netlib/LegacySimpleServer.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"

namespace torvane::platform::netlib {

bool LegacySimpleServer::Configure(const LegacyHostTopology& topology) {
    // A refused topology leaves the earlier one in place. A limit of 0 is refused because Listen
    // reads it as not configured.
    if (topology.maxConnections == 0 || topology.config.channels.empty() || topology.config.channels.size() > EnetHost::ChannelCount) {
        return false;
    }
    _topology = topology;
    return true;
}

bool LegacySimpleServer::Listen(std::uint16_t port) {
    if (!_initialized || _topology.maxConnections == 0) return false;
    if (_host) return true;
    _host = EnetHost::CreateServer(port, _topology.maxConnections);
    return _host != nullptr;
}

// Open connections get no OnDisconnected, and closes still waiting to be reported are dropped.
// Handlers and the topology stay, so Listen can be called again.
void LegacySimpleServer::Stop() {
    _host.reset();
    _slots.clear();
    _locallyClosed.clear();
}

bool LegacySimpleServer::Send(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> frame) {
    return _host && channel < _topology.config.channels.size() && _host->Send(connectionId, channel, frame);
}

void LegacySimpleServer::EmptySlot(std::int32_t connectionId) { std::replace(_slots.begin(), _slots.end(), connectionId, 0); }

void LegacySimpleServer::Disconnect(std::int32_t connectionId) {
    if (!IsConnected(connectionId)) return;
    _host->Disconnect(connectionId);
    EmptySlot(connectionId);
    _locallyClosed.push_back(connectionId);
}

void LegacySimpleServer::DisconnectAllConnections() {
    for (const std::int32_t id : std::vector<std::int32_t>(_slots)) {
        if (id != 0) Disconnect(id);
    }
}

void LegacySimpleServer::Update() {
    std::vector<std::int32_t> closed;
    // Swapped out first, since OnDisconnected may call Disconnect and add to the list; that id
    // waits for the next Update.
    closed.swap(_locallyClosed);
    for (const std::int32_t id : closed) OnDisconnected(id);
    if (!_host) return;
    HostEvents events;
    events.connected = [this](std::int32_t id) {
        // With slots 5, 0, 7 a new connection 9 gives 5, 9, 7; with no 0 it goes at the end.
        const auto empty = std::find(_slots.begin(), _slots.end(), 0);
        if (empty != _slots.end()) {
            *empty = id;
        } else {
            _slots.push_back(id);
        }
        OnConnected(id);
    };
    events.disconnected = [this](std::int32_t id) {
        EmptySlot(id);
        OnDisconnected(id);
    };
    events.received = [this](std::int32_t id, std::uint8_t channel, std::span<const std::uint8_t> frame) { Deliver(id, channel, frame); };
    _host->Service(events);
}

void LegacySimpleServer::Deliver(std::int32_t connectionId, std::uint8_t channel, std::span<const std::uint8_t> frame) {
    if (frame.size() < 2) {
        OnDataError(connectionId, MalformedFrame);
        return;
    }
    // The type is big-endian: bytes 00 20 give 32.
    const auto type = static_cast<std::uint16_t>((frame[0] << 8) | frame[1]);
    const auto found = _handlers.find(type);
    if (found == _handlers.end()) {
        engine::Debug::LogError("[LegacyNet] No handler for message type " + std::to_string(type) + ".");
        return;
    }
    // A copy, so the handler may unregister or replace itself while it runs.
    const Handler handle = found->second;
    handle(LegacyMessage{type, channel, connectionId, frame.subspan(2)});
}

}  // namespace torvane::platform::netlib
