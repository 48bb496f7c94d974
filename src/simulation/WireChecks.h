#pragma once

#include <cmath>
#include <cstddef>
#include <string_view>

#include "simulation/EngineTypes.h"

namespace torvane::WireChecks {

inline bool IsFinite(float value) { return std::isfinite(value); }
inline bool IsFinite(Vector3 value) { return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z); }

template <typename... Values>
bool AllFinite(const Values&... values) {
    return (IsFinite(values) && ...);
}

// Throws FormatException naming the record when a value read from the wire is NaN or infinite:
// nothing downstream of the wire is prepared for such values.
void RequireFinite(bool allFinite, std::string_view record);

// Throws FormatException when a count read from the wire is negative or claims more items of
// itemBytes than the bytes left in the payload can hold.
void RequireCount(int count, std::size_t itemBytes, std::size_t remainingBytes, std::string_view what);

}  // namespace torvane::WireChecks
