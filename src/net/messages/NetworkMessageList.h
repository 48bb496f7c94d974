#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "foundation/core/IMessageBase.h"
#include "foundation/core/Logger.h"
#include "simulation/WireChecks.h"

namespace torvane {

// A batch of at most MAX_BUFFER records with a time stamp. Its slots are made once and reused:
// Clear only forgets how many are in use, and reading fills the slots in place, so a list read
// again and again allocates nothing once its slots exist.
template <typename T>
class NetworkMessageList final : public IMessageBase {
public:
    static constexpr std::int32_t MAX_BUFFER = 30;

    NetworkMessageList() = default;
    NetworkMessageList(std::initializer_list<T> items, float timeStamp = 0.0f) : _timeStamp(timeStamp) {
        for (const T& item : items) Add(item);
    }

    const std::array<T, MAX_BUFFER>& Buffer() const { return _buffer; }
    std::int32_t Count() const { return _count; }
    float TimeStamp() const { return _timeStamp; }
    void SetTimeStamp(float timeStamp) { _timeStamp = timeStamp; }
    const T& operator[](std::int32_t i) const { return _buffer.at(static_cast<std::size_t>(i)); }

    void Add(const T& item) {
        if (_count >= MAX_BUFFER) {
            Logger::LogWarning("MAX BUFFER REACHED");
            return;
        }
        _buffer[static_cast<std::size_t>(_count++)] = item;
    }
    void Clear() { _count = 0; }

    void Serialize(INetworkWriter& writer) const override {
        writer.Write(_count);
        for (std::int32_t i = 0; i < _count; ++i) _buffer[static_cast<std::size_t>(i)].Serialize(writer);
        writer.Write(_timeStamp);
    }

    // A negative count reads no items; a count the payload cannot hold (with the time stamp
    // after it) is refused before anything is read; items past the thirtieth are read and
    // dropped with the warning.
    void Deserialize(INetworkReader& reader) override {
        const std::int32_t count = reader.ReadInt32();
        if (count > 0) {
            const std::size_t room = reader.Remaining() >= 4 ? reader.Remaining() - 4 : 0;
            WireChecks::RequireCount(count, ItemBytes(), room, "list items");
        }
        Clear();
        for (std::int32_t i = 0; i < count; ++i) {
            if (_count < MAX_BUFFER) {
                _buffer[static_cast<std::size_t>(_count++)].Deserialize(reader);
            } else {
                _overflow.Deserialize(reader);
                Logger::LogWarning("MAX BUFFER REACHED");
            }
        }
        _timeStamp = reader.ReadSingle();
        WireChecks::RequireFinite(WireChecks::IsFinite(_timeStamp), "list");
    }

private:
    static constexpr std::size_t ItemBytes() {
        if constexpr (requires { T::WireSize; }) {
            return T::WireSize;
        } else {
            return 1;
        }
    }

    std::array<T, MAX_BUFFER> _buffer{};
    std::int32_t _count = 0;
    float _timeStamp = 0.0f;
    T _overflow{};
};

}  // namespace torvane
