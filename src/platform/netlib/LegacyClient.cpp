/*
 * Runs one client connection over an EnetHost made at the first connect, and passes its events and
 * typed frames to handlers registered by message type. Errors and local disconnects are queued, so
 * handlers run only inside Update, which delivers the queue, sends held frames that are due and
 * then services the host. A _connectionId of 0 means no connection, and after Shutdown further
 * connects do nothing.
 */
#include "platform/netlib/LegacyClient.h"

#include <chrono>

#include "platform/engine/Debug.h"
#include "platform/netlib/NetLibRuntime.h"

namespace torvane::platform::netlib {

namespace {

constexpr std::uint8_t kNoError = 0;

double NowSeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

LegacyClient::LegacyClient() { NetLibRuntime::Add(this); }

LegacyClient::~LegacyClient() { NetLibRuntime::Remove(this); }

void LegacyClient::Connect(const std::string& host, std::uint16_t port) { ConnectWithSimulator(host, port, 0, 0.0f); }

void LegacyClient::ConnectWithSimulator(const std::string& host, std::uint16_t port, int latencyMs, float packetLoss) {
    if (_shutdown) return;
    // The host has a single peer, so the old connection must go first. This queues a Disconnect
    // notification that arrives before any outcome of the new attempt.
    if (_connectionId != 0) Disconnect();
    _latencyMs = latencyMs;
    _packetLoss = packetLoss;
    _held.clear();
    if (!_host) _host = EnetHost::CreateClient();
    if (!_host) {
        _pendingNotifications.emplace_back(LegacyMsgType::Error, NoResources);
        return;
    }
    HostError error = HostError::None;
    _connectionId = _host->Connect(host, port, error);
    if (_connectionId == 0)
        _pendingNotifications.emplace_back(LegacyMsgType::Error, error == HostError::NoFreePeer ? NoResources : WrongHost);
}

bool LegacyClient::IsConnected() const { return _host && _connectionId != 0 && _host->IsConnected(_connectionId); }

void LegacyClient::Disconnect() {
    if (_connectionId == 0) return;
    _host->Disconnect(_connectionId);
    _connectionId = 0;
    _held.clear();
    // EnetHost raises no event for a disconnect made on this side, so the notification is queued
    // here.
    _pendingNotifications.emplace_back(LegacyMsgType::Disconnect, kNoError);
}

void LegacyClient::Shutdown() {
    if (_host && _connectionId != 0) _host->Disconnect(_connectionId);
    _connectionId = 0;
    _host.reset();
    // Unlike Disconnect, this discards waiting notifications, so handlers hear nothing about the
    // closing.
    _pendingNotifications.clear();
    _held.clear();
    _shutdown = true;
}

bool LegacyClient::Send(std::uint8_t channel, std::span<const std::uint8_t> frame) {
    if (!IsConnected() || channel >= _topology.config.channels.size()) return false;
    if (_latencyMs <= 0 && _packetLoss <= 0.0f) return _host->Send(_connectionId, channel, frame);
    // A simulated loss still returns true, as a sender cannot see a real one. It applies to every
    // channel, the reliable one included.
    if (_packetLoss > 0.0f && std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < _packetLoss) return true;
    // The frame is copied because it outlives the call; with 50 ms latency it falls due 0.05
    // seconds from now.
    _held.push_back(Held{NowSeconds() + _latencyMs / 1000.0, channel, std::vector<std::uint8_t>(frame.begin(), frame.end())});
    return true;
}

void LegacyClient::SendDue() {
    const double now = NowSeconds();
    // Every connect clears the queue and sets one latency for all its frames, so the front is due
    // first.
    while (!_held.empty() && _held.front().due <= now) {
        if (IsConnected()) _host->Send(_connectionId, _held.front().channel, _held.front().frame);
        _held.pop_front();
    }
}

void LegacyClient::Notify(std::uint16_t type, std::span<const std::uint8_t> body) {
    const auto found = _handlers.find(type);
    if (found == _handlers.end()) return;
    // The copy keeps the callable alive if the handler unregisters or replaces itself while
    // running.
    const Handler handle = found->second;
    handle(LegacyMessage{type, 0, 0, body});
}

void LegacyClient::Update() {
    std::vector<std::pair<std::uint16_t, std::uint8_t>> notifications;
    // Notifications queued by a handler wait for the next Update instead of changing the list
    // being walked.
    notifications.swap(_pendingNotifications);
    for (const auto& [type, error] : notifications) {
        const std::uint8_t body[1] = {error};
        Notify(type, type == LegacyMsgType::Error ? std::span<const std::uint8_t>(body) : std::span<const std::uint8_t>());
    }
    if (!_host) return;
    SendDue();
    HostEvents events;
    events.connected = [this](std::int32_t id) {
        if (id == _connectionId) Notify(LegacyMsgType::Connect);
    };
    events.disconnected = [this](std::int32_t id) {
        if (id != _connectionId) return;
        // Cleared before notifying, so the handler already sees no connection.
        _connectionId = 0;
        _held.clear();
        Notify(LegacyMsgType::Disconnect);
    };
    events.received = [this](std::int32_t id, std::uint8_t channel, std::span<const std::uint8_t> frame) {
        if (id == _connectionId) Deliver(channel, frame);
    };
    _host->Service(events);
}

void LegacyClient::Deliver(std::uint8_t channel, std::span<const std::uint8_t> frame) {
    if (frame.size() < 2) {
        engine::Debug::LogError("[LegacyNet] Dropped a frame shorter than its header.");
        return;
    }
    // The type is big-endian: bytes 1 and 2 give 258.
    const auto type = static_cast<std::uint16_t>((frame[0] << 8) | frame[1]);
    const auto found = _handlers.find(type);
    // The three notification types are refused from the network, so a server cannot imitate a
    // local event.
    if (found == _handlers.end() || type == LegacyMsgType::Connect || type == LegacyMsgType::Disconnect || type == LegacyMsgType::Error) {
        engine::Debug::LogError("[LegacyNet] No handler for message type " + std::to_string(type) + ".");
        return;
    }
    const Handler handle = found->second;
    handle(LegacyMessage{type, channel, 0, frame.subspan(2)});
}

}  // namespace torvane::platform::netlib
