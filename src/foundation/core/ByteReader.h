#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/core/INetworkReader.h"

namespace torvane {

// Reads the forms ByteWriter writes from a byte span it does not own (the caller keeps the bytes
// alive). A read that needs more bytes than remain throws EndOfStreamException and consumes
// nothing; a malformed base-128 count or string length throws FormatException
// (foundation/core/Exceptions.h).
class ByteReader final : public INetworkReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : _data(data) {}
    // The reader only views its bytes: a temporary buffer would be gone before the first read.
    explicit ByteReader(std::vector<uint8_t>&&) = delete;

    uint32_t ReadUInt32() override;
    int32_t ReadInt32() override;
    int16_t ReadInt16() override;
    uint16_t ReadUInt16() override;
    float ReadSingle() override;
    // Any non-zero byte is true.
    bool ReadBoolean() override;
    std::string ReadString() override;
    platform::engine::Vector3 ReadVector3() override;
    void ReadBytes(std::span<uint8_t> destination) override;

    uint8_t ReadByte();
    double ReadDouble();
    int32_t Read7BitEncodedInt();

    std::size_t Position() const { return _position; }
    std::size_t Remaining() const override { return _data.size() - _position; }

private:
    // The next count bytes, or EndOfStreamException.
    const uint8_t* Take(std::size_t count);
    template <typename Unsigned>
    Unsigned ReadLittleEndian();

    std::span<const uint8_t> _data;
    std::size_t _position = 0;
};

}  // namespace torvane
