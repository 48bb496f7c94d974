#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/core/INetworkReader.h"
#include "net/transport/INetworkConnection.h"
#include "net/transport/MessageReading.h"

namespace torvane {

// One message received by the server.
class INetworkMessage {
public:
    virtual ~INetworkMessage() = default;
    virtual std::int16_t msgType() const = 0;
    virtual std::shared_ptr<INetworkConnection> conn() const = 0;
    // A new reader at the start of the payload on every call.
    virtual std::unique_ptr<INetworkReader> reader() const = 0;
    virtual std::int32_t channelId() const = 0;
    virtual std::string Dump(const std::uint8_t* payload, int size) const = 0;

    // A new T read from the whole payload; a short, malformed or over-long payload throws.
    template <typename T>
    T ReadMessage() const {
        T message;
        const std::unique_ptr<INetworkReader> payload = reader();
        MessageReading::ReadWhole(message, *payload);
        return message;
    }
};

}  // namespace torvane
