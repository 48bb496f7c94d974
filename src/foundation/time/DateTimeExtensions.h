#pragma once

#include <cstdint>

#include "foundation/time/DateTime.h"

namespace torvane {

class DateTimeExtensions {
public:
    // 1970-01-01 00:00:00 UTC plus that many seconds; std::out_of_range past the years 1 to 9999.
    static DateTime FromEpoch(std::int64_t seconds);
};

}  // namespace torvane
