#pragma once

// What every gameplay decoder target checks: any bytes either read whole as the record or fail
// with one of the readers' documented errors, and a record that was read writes a form that
// reads back to a record writing the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "foundation/core/Exceptions.h"
#include "net/netlib/NetLibReaderWrapper.h"
#include "net/netlib/NetLibWriterWrapper.h"
#include "net/transport/MessageReading.h"
#include "platform/netlib/NetReader.h"
#include "platform/netlib/NetWriter.h"

namespace torvane::fuzz {

template <typename T>
bool TryRead(std::span<const std::uint8_t> payload, T& record) {
    try {
        NetLibReaderWrapper reader{platform::netlib::NetReader(payload)};
        MessageReading::ReadWhole(record, reader);
        return true;
    } catch (const platform::netlib::EndOfDataError&) {
    } catch (const FormatException&) {
    } catch (const ArgumentException&) {
    }
    return false;
}

template <typename T>
std::vector<std::uint8_t> Written(const T& record) {
    platform::netlib::NetWriter writer;
    NetLibWriterWrapper wrapper(writer);
    record.Serialize(wrapper);
    return {writer.Data().begin(), writer.Data().end()};
}

template <typename T>
void CheckDecoder(std::span<const std::uint8_t> payload) {
    T first;
    if (!TryRead(payload, first)) return;
    const auto written = Written(first);
    T second;
    if (!TryRead(std::span<const std::uint8_t>(written), second)) std::abort();
    if (Written(second) != written) std::abort();
}

}  // namespace torvane::fuzz
