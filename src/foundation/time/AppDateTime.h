#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "foundation/core/TimeSpan.h"
#include "foundation/time/DateChangedDetector.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/DeviceClock.h"
#include "foundation/time/HTTPClock.h"
#include "foundation/time/NtpClock.h"

namespace Oxbel {

struct AppDateTimeSettings {
    Core::Ntp::NtpClockSettings ntp;
    Core::Ntp::HTTPClockSettings http;
};

// The trusted clock: device UTC time plus a server offset while that offset is trusted; while
// it is not, the clock stands still at the last time known to be valid. Trust lasts as long as
// the device's boot time has not moved by 10 seconds or more.
//
// One instance per process, made by the application and driven by it like an engine
// component: construction is the creation step, then Start on the first frame, Update each
// frame and OnApplicationPause. Everything runs on the main thread.
//
// Durations are measured on MonotonicNow, never on UtcNow: the trusted clock stands still
// until it is validated and jumps when it is.
class AppDateTime {
public:
    static constexpr std::string_view appDateTimeServerOffset = "AppDateTimeServerOffset";
    static constexpr std::string_view latestValidTimeKey = "AppDateTime_LatestValidTime";
    static constexpr double lastValidTimeThreshold = 10.0;

    using Settings = AppDateTimeSettings;

    // Registers the new clock as the instance; a second live instance is a programming error
    // (std::logic_error "Duplicated manager").
    explicit AppDateTime(Settings settings = {}, const torvane::DeviceClock& clock = torvane::DeviceClock::System());
    ~AppDateTime();
    AppDateTime(const AppDateTime&) = delete;
    AppDateTime& operator=(const AppDateTime&) = delete;

    static AppDateTime* Instance();
    // The instance's time; the device's UTC time when there is none.
    static torvane::DateTime UtcNow();
    static bool Validated();
    static bool Invalid() { return !Validated(); }
    // The device's monotonic clock, for durations.
    static torvane::TimeSpan MonotonicNow();

    // Raised with the new state whenever the validated state flips; returns a handle for removal.
    static int AddValidationChangedListener(std::function<void(bool)> listener);
    static void RemoveValidationChangedListener(int handle);

    void Start();
    void Update();
    void OnApplicationPause(bool paused);

    torvane::DateTime GetUtcNow();
    torvane::DateTime LastValidTime();
    void SetLastValidTime(torvane::DateTime time);
    void SaveLastValidTime();
    void CheckTime();
    void SyncClock();

    bool IsValidated() const { return _validatedCache; }
    bool IsWaitingClock() const { return _waitingClock; }
    torvane::TimeSpan ServerOffset() const { return _serverOffset; }

    Core::Ntp::NtpClock& Ntp() { return _ntpClock; }
    Core::Ntp::HTTPClock& Http() { return _httpClock; }

private:
    void SetValidated(bool validated);
    void TakeAnswer(const Core::Ntp::TimeAnswer& answer);

    const torvane::DeviceClock& _clock;
    DateChangedDetector _dateChangedDetector;
    Core::Ntp::NtpClock _ntpClock;
    Core::Ntp::HTTPClock _httpClock;
    torvane::TimeSpan _serverOffset;
    bool _waitingClock = false;
    bool _validatedCache = false;
    std::optional<torvane::DateTime> _latestValidTimeCache;
};

}  // namespace Oxbel
