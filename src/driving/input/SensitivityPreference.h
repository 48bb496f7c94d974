#pragma once

#include "config/driving/InputConfig.h"

namespace torvane {

// The saved sensitivity of a control family, under its SensitivityId in the device
// preferences. Whatever the store holds, the value in use lies in the family's [Min, Max] and
// above 0: a zero or negative sensitivity would freeze or invert the steering.
class SensitivityPreference {
public:
    static constexpr float MinimumSensitivity = 0.01f;

    // The saved value, or the family's Default when none is saved, clamped.
    static float Read(const InputConfigData& family);
    // Stores the clamped value (without flushing the store).
    static void Write(const InputConfigData& family, float sensitivity);

    // A non-finite value becomes Default; an inverted or non-finite range clamps nothing.
    static float Clamp(const InputSensitivity& range, float sensitivity);
};

}  // namespace torvane
