#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>
#include <string_view>

namespace torvane {

// A point in UTC with the 100-nanosecond resolution of the game's date texts.
using DateTimeTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using UtcDateTime = std::chrono::time_point<std::chrono::system_clock, DateTimeTicks>;

// Reads the ISO 8601 forms of the game's JSON: "2024-05-01T12:30:45.1234567Z",
// "2024-05-01T12:30:45Z", "2024-05-01T12:30:45+02:00" or "2024-05-01T12:30:45" (taken as UTC).
// A fraction may precede an offset too; fraction digits past the seventh are dropped.
// Any other text is a format error (std::invalid_argument).
UtcDateTime ParseIso8601Utc(std::string_view text);

// "yyyy-MM-ddTHH:mm:ss.FFFFFFFZ": trailing zeros of the fraction are left out, and the point
// with them when the fraction is zero.
std::string FormatIso8601Utc(UtcDateTime value);

}  // namespace torvane
