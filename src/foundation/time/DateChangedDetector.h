#pragma once

#include <string_view>

#include "foundation/time/DateTime.h"
#include "foundation/time/DeviceClock.h"

namespace Oxbel {

// Notices that the device's boot time moved since the clock was last validated: the wall clock
// was set or the device restarted, so a stored server offset can no longer be trusted.
class DateChangedDetector {
public:
    static constexpr std::string_view _appDateTimeBoot = "AppDateTimeBoot";
    static constexpr int _defaultTimeThreshold = 10;

    explicit DateChangedDetector(const torvane::DeviceClock& clock = torvane::DeviceClock::System());

    void ValidateDate();
    bool IsDateSameSinceLastValidation() const;

    torvane::DateTime LastTrustableBootTime() const { return _lastTrustableBootTime; }

private:
    const torvane::DeviceClock& _clock;
    torvane::DateTime _lastTrustableBootTime;
};

}  // namespace Oxbel
