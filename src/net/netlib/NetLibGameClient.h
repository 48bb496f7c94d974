/*
 * Adapts the networking library's client to the transport interface the game uses. A connector
 * passed in at construction decides how an attempt is started, while the adapter handles its
 * outcome. Gameplay callbacks live in a table of their own, apart from the few handlers registered
 * with the library, so they outlast a disconnect and serve the next connection. Outgoing messages
 * share one writer, whose contents are replaced by each send.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "net/transport/IClient.h"
#include "platform/netlib/NetClient.h"
#include "platform/netlib/NetWriter.h"

namespace torvane {

// The transport client over the networking library. Every gameplay message travels inside one
// NetLibMessage; this adapter keeps the table from gameplay id to callback.
class NetLibGameClient final : public IClient {
public:
    class IConnector {
    public:
        // The adapter deletes its connector through this base type, which needs a virtual
        // destructor.
        virtual ~IConnector() = default;
        virtual void Connect(platform::netlib::NetClient& client, const std::string& host, int port) = 0;
    };
    class Connector final : public IConnector {
    public:
        void Connect(platform::netlib::NetClient& client, const std::string& host, int port) override;
    };
    // This adapter cannot simulate a slow network: connecting through it is a programming error.
    class Throttler final : public IConnector {
    public:
        Throttler(int latency, float packetLoss) : latency(latency), packetLoss(packetLoss) {}
        void Connect(platform::netlib::NetClient& client, const std::string& host, int port) override;
        // Kept for inspection only; Connect throws without reading either value.
        const int latency;
        const float packetLoss;
    };

    // Takes ownership of the connector. It must not be null, since Connect calls it unchecked.
    explicit NetLibGameClient(std::unique_ptr<IConnector> connector);

    platform::engine::Event<>& OnDisconnectedHandler() override { return _onDisconnected; }
    platform::engine::Event<std::int32_t>& OnErrorHandler() override { return _onError; }
    void Connect(const std::string& host, int port, std::function<void()> success, std::function<void(std::int32_t)> failure) override;
    bool IsConnected() const override { return _client.IsConnected(); }
    void Disconnect() override;
    // The handlers stay registered, so the library's notification still reaches OnDisconnected,
    // which then removes them.
    void ForceDisconnect() override { _client.Disconnect(); }
    void Dispose() override { _client.Shutdown(); }
    void Update() override {}
    // Channel 0 is the reliable, ordered one and channel 1 the unreliable, sequenced one.
    void Send(std::int16_t type, const IMessageBase& message) override { SendOn(0, type, message); }
    void SendUnreliable(std::int16_t type, const IMessageBase& message) override { SendOn(1, type, message); }
    // Can be called before connecting or from within a running callback, since OnMessage runs a
    // copy of the entry.
    void SetMessageCallback(std::int16_t type, MessageCallback callback) override { _msgActions[type] = std::move(callback); }
    void RemoveHandler(std::int16_t type) override { _msgActions.erase(type); }

private:
    // The handlers capture this, so the object has to stay at its address while they are
    // registered.
    void RegisterHandlers();
    void UnregisterHandlers();
    void OnConnected();
    void OnDisconnected();
    void OnError(std::uint8_t error);
    void OnMessage(platform::netlib::NetReader& body);
    void SendOn(std::uint8_t channel, std::int16_t type, const IMessageBase& message);

    platform::engine::Event<> _onDisconnected;
    platform::engine::Event<std::int32_t> _onError;
    // Both callbacks belong to one attempt: Connect sets them together, and the first outcome
    // clears them together, so at most one of them runs.
    std::function<void()> _onConnectedHandler;
    std::function<void(std::int32_t)> _onConnectErrorHandler;
    std::unordered_map<std::int16_t, MessageCallback> _msgActions;
    std::unique_ptr<IConnector> _connector;
    platform::netlib::NetWriter _writer;
    // Declared last and so destroyed first, while the callbacks and the table its handlers use
    // still exist.
    platform::netlib::NetClient _client;
};

}  // namespace torvane
