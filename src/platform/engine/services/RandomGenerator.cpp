#include "platform/engine/services/RandomGenerator.h"

namespace torvane::platform::engine {

void RandomGenerator::InitState(std::uint32_t seed) {
    // Each word follows from the one before through the Mersenne Twister's seeding step, so
    // that no seed (zero included) leaves the all-zero state xorshift cannot leave.
    constexpr std::uint32_t Multiplier = 1812433253u;
    _x = seed;
    _y = Multiplier * _x + 1u;
    _z = Multiplier * _y + 1u;
    _w = Multiplier * _z + 1u;
}

std::uint32_t RandomGenerator::NextUInt() {
    std::uint32_t t = _x ^ (_x << 11);
    _x = _y;
    _y = _z;
    _z = _w;
    _w = _w ^ (_w >> 19) ^ t ^ (t >> 8);
    return _w;
}

float RandomGenerator::Value() {
    constexpr std::uint32_t Mantissa = 0x7FFFFFu;
    return static_cast<float>(NextUInt() & Mantissa) / static_cast<float>(Mantissa);
}

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift maps the 32-bit draw onto the span without a division.
    auto offset = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

float RandomGenerator::Range(float min, float maxInclusive) {
    float t = Value();
    // This form lands exactly on both ends at t = 0 and t = 1.
    return min * (1.0f - t) + maxInclusive * t;
}

}  // namespace torvane::platform::engine
