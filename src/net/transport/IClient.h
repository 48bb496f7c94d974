#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/core/IMessageBase.h"
#include "foundation/core/INetworkReader.h"
#include "net/transport/MessageReading.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// The transport client. Every callback runs from the networking pump on the main thread.
class IClient {
public:
    using MessageCallback = std::function<void(INetworkReader& payload)>;
    // The failure code of a connection that dropped before it was up.
    static constexpr std::int32_t DroppedWhileConnecting = 520;

    virtual ~IClient() = default;

    // The established connection dropped.
    virtual platform::engine::Event<>& OnDisconnectedHandler() = 0;
    // A transport error outside a connection attempt, with its code.
    virtual platform::engine::Event<std::int32_t>& OnErrorHandler() = 0;

    virtual void Connect(const std::string& host, int port, std::function<void()> success, std::function<void(std::int32_t)> failure) = 0;
    virtual bool IsConnected() const = 0;
    // Removes the client's own transport callbacks, then disconnects: no notification follows.
    virtual void Disconnect() = 0;
    // Disconnects and keeps the callbacks: the disconnect notification still arrives.
    virtual void ForceDisconnect() = 0;
    virtual void Dispose() = 0;
    virtual void Update() = 0;
    // Nothing is sent while not connected.
    virtual void Send(std::int16_t type, const IMessageBase& message) = 0;
    virtual void SendUnreliable(std::int16_t type, const IMessageBase& message) = 0;
    // Replaces any earlier callback of the id.
    virtual void SetMessageCallback(std::int16_t type, MessageCallback callback) = 0;
    virtual void RemoveHandler(std::int16_t type) = 0;

    // Each arriving message of the id is read into a new T and passed on; a message that does
    // not read whole is dropped by the adapter with a logged error.
    template <typename T>
    void On(std::int16_t type, std::function<void(const T&)> callback) {
        SetMessageCallback(type, [callback = std::move(callback)](INetworkReader& payload) {
            T message;
            MessageReading::ReadWhole(message, payload);
            callback(message);
        });
    }
};

}  // namespace torvane
