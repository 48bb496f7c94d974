#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/core/INetworkWriter.h"

namespace torvane {

// Appends values to a growing byte buffer, little-endian: integers and floats in their width,
// a vector as its x, y and z floats, bool as one byte (1 or 0), a string as its UTF-8 byte count in base-128 (7 bits per byte,
// lowest group first, top bit set on all but the last byte) followed by the bytes.
class ByteWriter final : public INetworkWriter {
public:
    using INetworkWriter::Write;

    void Write(float value) override;
    void Write(int32_t value) override;
    void Write(std::string_view value) override;
    void Write(int16_t value) override;
    void Write(std::span<const uint8_t> bytes) override;
    void Write(uint16_t value) override;
    void Write(bool value) override;
    void Write(uint32_t value) override;
    void Write(const platform::engine::Vector3& value) override;

    void WriteByte(uint8_t value) { _bytes.push_back(value); }
    void WriteDouble(double value);
    // Base-128, as string lengths are written.
    void Write7BitEncodedInt(int32_t value);

    std::span<const uint8_t> Data() const { return _bytes; }
    std::size_t Size() const { return _bytes.size(); }
    std::vector<uint8_t> ToArray() const { return _bytes; }
    void Clear() { _bytes.clear(); }

private:
    template <typename Unsigned>
    void WriteLittleEndian(Unsigned value);

    std::vector<uint8_t> _bytes;
};

}  // namespace torvane
