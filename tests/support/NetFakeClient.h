/*
 * Stands in for a connection by keeping everything in public fields that a test reads and sets.
 * Outgoing messages are serialized into sent, and incoming ones go through Deliver to the callback
 * registered for their type. Nothing happens by itself: the test sets connected, calls the pending
 * callbacks and raises the events.
 */
#pragma once

#include <map>
#include <vector>

#include "net/transport/IClient.h"
#include "support/NetWire.h"

namespace torvane::testing {

// A transport client without a transport: it records what is sent and delivers what a test
// hands it, through the callbacks the code under test registered.
class NetFakeClient final : public IClient {
public:
    struct Sent {
        std::int16_t type;
        std::vector<std::uint8_t> payload;
    };

    platform::engine::Event<>& OnDisconnectedHandler() override { return disconnected; }
    platform::engine::Event<std::int32_t>& OnErrorHandler() override { return error; }
    // Leaves connected as it is. To finish the attempt, a test sets connected and calls
    // pendingSuccess, or calls pendingFailure.
    void Connect(const std::string&, int, std::function<void()> success, std::function<void(std::int32_t)> failure) override {
        pendingSuccess = std::move(success);
        pendingFailure = std::move(failure);
    }
    bool IsConnected() const override { return connected; }
    // Changes the flag without raising disconnected, which a test invokes itself when it needs the
    // event.
    void Disconnect() override { connected = false; }
    void ForceDisconnect() override { connected = false; }
    void Dispose() override {}
    void Update() override {}
    void Send(std::int16_t type, const IMessageBase& message) override {
        // Messages sent while not connected are dropped silently. The payload is taken now, so
        // later changes to the message do not show in the record.
        if (connected) sent.push_back({type, PayloadOf(message)});
    }
    void SendUnreliable(std::int16_t type, const IMessageBase& message) override { Send(type, message); }
    void SetMessageCallback(std::int16_t type, MessageCallback callback) override { callbacks[type] = std::move(callback); }
    void RemoveHandler(std::int16_t type) override { callbacks.erase(type); }

    // Hands the message to the callback of its id, as the pump would.
    bool Deliver(std::int16_t type, const IMessageBase& message) {
        const auto found = callbacks.find(type);
        if (found == callbacks.end()) return false;
        const auto payload = PayloadOf(message);
        NetLibReaderWrapper reader{platform::netlib::NetReader(payload)};
        // A copy, so that the callback may replace or remove its own registration while it runs.
        const MessageCallback callback = found->second;
        callback(reader);
        return true;
    }

    platform::engine::Event<> disconnected;
    platform::engine::Event<std::int32_t> error;
    std::function<void()> pendingSuccess;
    std::function<void(std::int32_t)> pendingFailure;
    bool connected = false;
    std::vector<Sent> sent;
    std::map<std::int16_t, MessageCallback> callbacks;
};

}  // namespace torvane::testing
