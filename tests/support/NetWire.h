/*
 * Turns records into payload bytes and back through the gameplay reader and writer wrappers, and
 * builds byte vectors by hand to compare with or feed to them. A record can go through PayloadOf
 * and then ReadPayload, while Hex and Concat put together a payload with no record behind it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/netlib/NetLibReaderWrapper.h"
#include "net/netlib/NetLibWriterWrapper.h"
#include "net/transport/MessageReading.h"
#include "platform/netlib/NetWriter.h"

namespace torvane::testing {

// A record's payload in the gameplay encodings.
template <typename T>
std::vector<std::uint8_t> PayloadOf(const T& record) {
    platform::netlib::NetWriter writer;
    NetLibWriterWrapper wrapper(writer);
    record.Serialize(wrapper);
    return {writer.Data().begin(), writer.Data().end()};
}

// A record read from a whole payload, as a receiver reads it.
template <typename T>
T ReadPayload(const std::vector<std::uint8_t>& payload) {
    T record;
    NetLibReaderWrapper reader{platform::netlib::NetReader(payload)};
    MessageReading::ReadWhole(record, reader);
    return record;
}

// Spaces are dropped before pairing, so "0a ff" and "0 aff" both give 0x0a, 0xff. A last digit
// without a partner is left out.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (char c : text) {
        if (c != ' ') digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace torvane::testing
