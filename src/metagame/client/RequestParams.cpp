#include "metagame/client/RequestParams.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace torvane::MetagameClient {

Json RequestParams::Value(float value) {
    // JSON has no infinities or NaN; a non-finite time is sent as null rather than as bad text.
    if (!std::isfinite(value)) return Json();
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(text, nullptr);
}

}  // namespace torvane::MetagameClient
