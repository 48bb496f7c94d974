/*
 * Implements DeviceClock on the POSIX and Linux clocks, reading each one as a count of 100 ns
 * ticks.
 */
#include "foundation/time/DeviceClock.h"

#include <time.h>

#include <cstdint>

namespace torvane {

namespace {

std::int64_t TicksOf(const timespec& time) {
    // Nanoseconds below a full tick are dropped: 250 ns counts as 2 ticks.
    return static_cast<std::int64_t>(time.tv_sec) * TimeSpan::TicksPerSecond + time.tv_nsec / 100;
}

std::int64_t Read(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return TicksOf(time);
}

class SystemDeviceClock final : public DeviceClock {
public:
    DateTime UtcNow() const override { return DateTime::UnixEpoch() + TimeSpan(Read(CLOCK_REALTIME)); }

    DateTime UtcBootTime() const override {
        // CLOCK_BOOTTIME keeps counting during suspend, as the time since boot must.
        std::int64_t sinceBoot = Read(CLOCK_BOOTTIME);
        std::int64_t wall = Read(CLOCK_REALTIME);
        // With the wall clock at 1,000,000 s and 400 s since boot, this gives 999,600 s after the
        // epoch. Setting the wall clock moves the result by the same amount.
        return DateTime::UnixEpoch() + TimeSpan(wall - sinceBoot);
    }

    TimeSpan Monotonic() const override { return TimeSpan(Read(CLOCK_MONOTONIC)); }
};

}  // namespace

DeviceClock& DeviceClock::System() {
    // Built on first use, so it is ready whenever a clock takes it as its default argument.
    static SystemDeviceClock clock;
    return clock;
}

}  // namespace torvane
