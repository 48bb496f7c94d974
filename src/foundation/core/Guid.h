#pragma once

#include <cstdint>

namespace torvane {

// The platform's GUID value: the same eleven fields as a UniqueId (a, b, c, then d..k), so the
// two convert into each other unchanged.
struct Guid {
    int32_t A = 0;
    int16_t B = 0;
    int16_t C = 0;
    uint8_t D = 0, E = 0, F = 0, G = 0, H = 0, I = 0, J = 0, K = 0;

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace torvane
