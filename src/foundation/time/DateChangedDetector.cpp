/*
 * Keeps the boot time of the last validation in the preference store and calls the date unchanged
 * while the current boot time is less than 10 seconds away, in either direction.
 */
#include "foundation/time/DateChangedDetector.h"

#include "foundation/time/BootTimePlugin.h"
#include "platform/engine/services/PreferenceStore.h"

namespace Oxbel {

using torvane::platform::engine::PreferenceStore;

DateChangedDetector::DateChangedDetector(const torvane::DeviceClock& clock) : _clock(clock) {
    auto stored = PreferenceStore::GetString(_appDateTimeBoot, "");
    // Absent or malformed text becomes MinValue, centuries from a real boot time, so the
    // comparison fails until ValidateDate runs.
    _lastTrustableBootTime = torvane::DateTime::TryParseGeneralText(stored).value_or(torvane::DateTime::MinValue());
}

void DateChangedDetector::ValidateDate() {
    _lastTrustableBootTime = BootTimePlugin::GetUtcBootTime(_clock);
    PreferenceStore::SetString(_appDateTimeBoot, _lastTrustableBootTime.ToGeneralText());
}

bool DateChangedDetector::IsDateSameSinceLastValidation() const {
    auto difference = (_lastTrustableBootTime - BootTimePlugin::GetUtcBootTime(_clock)).Duration();
    return difference < torvane::TimeSpan::FromSeconds(_defaultTimeThreshold);
}

}  // namespace Oxbel
