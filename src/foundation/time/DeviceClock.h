#pragma once

#include "foundation/core/TimeSpan.h"
#include "foundation/time/DateTime.h"

namespace torvane {

// The device's three clocks, injectable so that clock code can be tested step by step.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;

    // The wall clock in UTC; it jumps when the user or the network sets the device's time.
    virtual DateTime UtcNow() const = 0;
    // The moment the device started, as the wall clock sees it: the wall clock minus the time
    // since boot. It moves when the wall clock is set and when the device restarts.
    virtual DateTime UtcBootTime() const = 0;
    // A clock that only runs forward, from an arbitrary origin; the one to measure durations with.
    virtual TimeSpan Monotonic() const = 0;

    // The operating system's clocks.
    static DeviceClock& System();
};

}  // namespace torvane
