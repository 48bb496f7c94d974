#pragma once

#include <cstdint>

#include "foundation/core/IMessageBase.h"

namespace torvane {

// One client connection on the server.
class INetworkConnection {
public:
    virtual ~INetworkConnection() = default;
    // Never 0 for a live connection; 0 means none.
    virtual std::int32_t connectionId() const = 0;
    // Reliable, ordered channel; true when handed to the transport, false without a connection.
    virtual bool Send(std::int16_t msgType, const IMessageBase& msg) = 0;
    // Unreliable, sequenced channel; same result.
    virtual bool SendUnreliable(std::int16_t msgType, const IMessageBase& msg) = 0;
    // Sends what `sender` last sent, on its channel, without encoding it again, when both
    // belong to a transport that keeps the encoding; false when this one cannot, and the caller
    // sends the message itself. A message to many receivers is so encoded once.
    virtual bool SendAgain(const INetworkConnection& sender) {
        static_cast<void>(sender);
        return false;
    }
    virtual void Disconnect() = 0;
};

// What a lookup of an unknown connection gives: sends report success and do nothing.
class NullNetworkConnection final : public INetworkConnection {
public:
    std::int32_t connectionId() const override { return 0; }
    bool Send(std::int16_t, const IMessageBase&) override { return true; }
    bool SendUnreliable(std::int16_t, const IMessageBase&) override { return true; }
    void Disconnect() override {}
};

}  // namespace torvane
