/*
 * Lets code subscribe to events and ask about the connection without a null check while there is
 * no real client. The operations share one throwing helper, and this class itself raises neither
 * event.
 */
#pragma once

#include "foundation/core/Exceptions.h"
#include "net/transport/IClient.h"

namespace torvane {

// The network clock's client before any connection: never connected, and every operation
// other than the events and IsConnected is a programming error.
class NullClient final : public IClient {
public:
    // The reference is to this object's own member, so it must not be used after the client is
    // gone.
    platform::engine::Event<>& OnDisconnectedHandler() override { return _disconnected; }
    platform::engine::Event<std::int32_t>& OnErrorHandler() override { return _error; }
    void Connect(const std::string&, int, std::function<void()>, std::function<void(std::int32_t)>) override { Fail(); }
    bool IsConnected() const override { return false; }
    void Disconnect() override { Fail(); }
    void ForceDisconnect() override { Fail(); }
    void Dispose() override { Fail(); }
    void Update() override { Fail(); }
    void Send(std::int16_t, const IMessageBase&) override { Fail(); }
    void SendUnreliable(std::int16_t, const IMessageBase&) override { Fail(); }
    void SetMessageCallback(std::int16_t, MessageCallback) override { Fail(); }
    void RemoveHandler(std::int16_t) override { Fail(); }

private:
    // Cleanup paths must not reach this object, since Disconnect and Dispose throw as well.
    [[noreturn]] static void Fail() { throw InvalidOperationException("The method or operation is not implemented."); }

    platform::engine::Event<> _disconnected;
    platform::engine::Event<std::int32_t> _error;
};

}  // namespace torvane
