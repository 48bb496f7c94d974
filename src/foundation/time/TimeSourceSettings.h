#pragma once

#include "foundation/time/DateTime.h"

namespace Oxbel::Core::Ntp {

// No genuine answer of a time source can be older than this code; earlier times (a zeroed
// stamp, a body of "0", a server whose clock was never set) are refused.
inline torvane::DateTime BuildDate() { return *torvane::DateTime::FromUnixSeconds(1'796'083'200); }  // 2026-12-01

// One answer of a time source: the server's time and when it arrived on the monotonic clock,
// so that a reader can age an answer that waited before it was read.
struct TimeAnswer {
    torvane::DateTime serverTime;
    torvane::TimeSpan receivedAt;
};

}  // namespace Oxbel::Core::Ntp
