#pragma once

#include "foundation/core/INetworkWriter.h"
#include "platform/netlib/NetWriter.h"

namespace torvane {

// The gameplay writer over the library's writer. A string_view without data (a default one)
// is written as the null string; an empty text as the empty string.
class NetLibWriterWrapper final : public INetworkWriter {
public:
    using INetworkWriter::Write;

    explicit NetLibWriterWrapper(platform::netlib::NetWriter& writer) : _writer(writer) {}

    void Write(float value) override { _writer.WriteSingle(value); }
    void Write(std::int32_t value) override { _writer.WriteInt32(value); }
    void Write(std::string_view value) override { _writer.WriteString(value); }
    void Write(std::int16_t value) override { _writer.WriteInt16(value); }
    void Write(std::span<const std::uint8_t> bytes) override { _writer.WriteBytes(bytes); }
    void Write(std::uint16_t value) override { _writer.WriteUInt16(value); }
    void Write(bool value) override { _writer.WriteBoolean(value); }
    void Write(std::uint32_t value) override { _writer.WriteUInt32(value); }
    void Write(const platform::engine::Vector3& value) override {
        _writer.WriteSingle(value.x);
        _writer.WriteSingle(value.y);
        _writer.WriteSingle(value.z);
    }

    platform::netlib::NetWriter& Writer() { return _writer; }

private:
    platform::netlib::NetWriter& _writer;
};

}  // namespace torvane
