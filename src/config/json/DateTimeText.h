#pragma once

#include <string>
#include <string_view>

#include "foundation/time/DateTime.h"

namespace torvane {

// Reads the ISO 8601 forms of the game's JSON: "2024-05-01T12:30:45.1234567Z",
// "2024-05-01T12:30:45Z", "2024-05-01T12:30:45+02:00" or "2024-05-01T12:30:45" (taken as UTC).
// A fraction may precede an offset too; fraction digits past the seventh are dropped.
// Any other text is a format error (std::invalid_argument).
DateTime ParseIso8601Utc(std::string_view text);

// "yyyy-MM-ddTHH:mm:ss.FFFFFFFZ": trailing zeros of the fraction are left out, and the point
// with them when the fraction is zero.
std::string FormatIso8601Utc(DateTime value);

}  // namespace torvane
