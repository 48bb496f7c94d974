/*
 * Loads and stores a control family's sensitivity, passing it through Clamp in both directions so
 * that an out-of-range stored value is corrected on reading too.
 */
#include "driving/input/SensitivityPreference.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

using platform::engine::PreferenceStore;

float SensitivityPreference::Clamp(const InputSensitivity& range, float sensitivity) {
    if (!std::isfinite(sensitivity)) sensitivity = range.Default();
    const float min = range.Min();
    const float max = range.Max();
    // std::clamp is undefined when min exceeds max, hence the check. The floor comes afterwards
    // and wins: in a range of 0 to 1, -2 becomes 0 and then 0.01.
    if (std::isfinite(min) && std::isfinite(max) && min <= max) sensitivity = std::clamp(sensitivity, min, max);
    // Written so that NaN also ends at the floor.
    if (!(sensitivity >= MinimumSensitivity)) sensitivity = MinimumSensitivity;
    return sensitivity;
}

float SensitivityPreference::Read(const InputConfigData& family) {
    const auto& range = family.Sensitivity();
    return Clamp(range, PreferenceStore::GetFloat(family.SensitivityId(), range.Default()));
}

void SensitivityPreference::Write(const InputConfigData& family, float sensitivity) {
    PreferenceStore::SetFloat(family.SensitivityId(), Clamp(family.Sensitivity(), sensitivity));
}

}  // namespace torvane
