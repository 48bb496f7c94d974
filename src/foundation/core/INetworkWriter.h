#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/engine/math/Vector3.h"

namespace torvane {

// The writer of gameplay message fields. Each call appends one value in the writer's byte form;
// a reader reads the same forms back in the same order (INetworkReader).
class INetworkWriter {
public:
    virtual ~INetworkWriter() = default;

    virtual void Write(float value) = 0;
    virtual void Write(int32_t value) = 0;
    virtual void Write(std::string_view value) = 0;
    virtual void Write(int16_t value) = 0;
    // The bytes as they are, without a length.
    virtual void Write(std::span<const uint8_t> bytes) = 0;
    virtual void Write(uint16_t value) = 0;
    virtual void Write(bool value) = 0;
    virtual void Write(uint32_t value) = 0;
    // x, y and z as floats.
    virtual void Write(const platform::engine::Vector3& value) = 0;

    // Without this a literal would convert to bool rather than to a string.
    void Write(const char* value) { Write(std::string_view(value)); }

    // These would silently widen or narrow into another field's form.
    void Write(double) = delete;
    void Write(char) = delete;
    void Write(int8_t) = delete;
    void Write(uint8_t) = delete;
    void Write(int64_t) = delete;
    void Write(uint64_t) = delete;
};

}  // namespace torvane
