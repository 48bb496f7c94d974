#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/math/Vector3.h"

namespace torvane {

// The reader of the fields an INetworkWriter wrote, in the same order. A read that needs more
// bytes than remain throws instead of returning garbage (the implementation says which error).
class INetworkReader {
public:
    virtual ~INetworkReader() = default;

    virtual uint32_t ReadUInt32() = 0;
    virtual int32_t ReadInt32() = 0;
    virtual int16_t ReadInt16() = 0;
    virtual uint16_t ReadUInt16() = 0;
    virtual float ReadSingle() = 0;
    virtual bool ReadBoolean() = 0;
    virtual std::string ReadString() = 0;
    virtual platform::engine::Vector3 ReadVector3() = 0;
    // Fills destination with the next destination.size() raw bytes.
    virtual void ReadBytes(std::span<uint8_t> destination) = 0;
    // The bytes left to read: what bounds a count taken from the wire.
    virtual std::size_t Remaining() const = 0;
};

}  // namespace torvane
