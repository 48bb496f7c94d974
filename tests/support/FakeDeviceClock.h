#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/time/DeviceClock.h"

namespace torvane::testing {

// Device clocks that move only when a test moves them. Readable from worker threads.
class FakeDeviceClock final : public DeviceClock {
public:
    explicit FakeDeviceClock(DateTime utcNow, DateTime bootTime = DateTime::UnixEpoch())
        : _utcTicks(utcNow.Ticks()), _bootTicks(bootTime.Ticks()) {}

    DateTime UtcNow() const override { return *DateTime::FromTicks(_utcTicks.load()); }
    DateTime UtcBootTime() const override { return *DateTime::FromTicks(_bootTicks.load()); }
    TimeSpan Monotonic() const override { return TimeSpan(_monotonicTicks.load()); }

    // Time passes: wall clock and monotonic clock move together, the boot time stays.
    void Advance(TimeSpan span) {
        _utcTicks += span.Ticks();
        _monotonicTicks += span.Ticks();
    }
    // The user sets the wall clock: the boot time, as the wall clock sees it, moves with it.
    void SetWallClock(DateTime utcNow) {
        std::int64_t jump = utcNow.Ticks() - _utcTicks.load();
        _utcTicks = utcNow.Ticks();
        _bootTicks += jump;
    }
    void SetBootTime(DateTime bootTime) { _bootTicks = bootTime.Ticks(); }

private:
    std::atomic<std::int64_t> _utcTicks;
    std::atomic<std::int64_t> _bootTicks;
    std::atomic<std::int64_t> _monotonicTicks{1'000 * TimeSpan::TicksPerSecond};
};

}  // namespace torvane::testing
