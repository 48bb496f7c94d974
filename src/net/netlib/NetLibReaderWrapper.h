/*
 * Lets gameplay messages read their fields from the library's reader without knowing that library.
 * Calls go straight through, apart from strings and vectors, which need small adaptations. The
 * position lives in the held reader, so fields must be read in the order they were written.
 */
#pragma once

#include "foundation/core/INetworkReader.h"
#include "platform/netlib/NetReader.h"

namespace torvane {

// The gameplay reader over the library's reader; the null string reads as the empty text.
class NetLibReaderWrapper final : public INetworkReader {
public:
    // A default wrapper needs SetReader before it has a message to read; SetReader also lets one
    // wrapper serve several messages in turn.
    NetLibReaderWrapper() = default;
    explicit NetLibReaderWrapper(platform::netlib::NetReader reader) : _reader(reader) {}

    void SetReader(platform::netlib::NetReader reader) { _reader = reader; }

    std::uint32_t ReadUInt32() override { return _reader.ReadUInt32(); }
    std::int32_t ReadInt32() override { return _reader.ReadInt32(); }
    std::int16_t ReadInt16() override { return _reader.ReadInt16(); }
    std::uint16_t ReadUInt16() override { return _reader.ReadUInt16(); }
    float ReadSingle() override { return _reader.ReadSingle(); }
    bool ReadBoolean() override { return _reader.ReadBoolean(); }
    std::string ReadString() override { return _reader.ReadString().value_or(std::string()); }
    platform::engine::Vector3 ReadVector3() override {
        // Three 4-byte floats are checked for at once, so with 8 bytes left this throws before x
        // is consumed rather than partway through the vector.
        if (_reader.Remaining() < 12) throw platform::netlib::EndOfDataError("Read beyond the end of the message.");
        // Separate statements fix the order x, y, z, which matches the writer.
        const float x = _reader.ReadSingle();
        const float y = _reader.ReadSingle();
        const float z = _reader.ReadSingle();
        return {x, y, z};
    }
    void ReadBytes(std::span<std::uint8_t> destination) override { _reader.ReadBytes(destination); }
    std::size_t Remaining() const override { return _reader.Remaining(); }

private:
    platform::netlib::NetReader _reader;
};

}  // namespace torvane
