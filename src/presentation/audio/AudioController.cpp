/*
 * Maps a linear volume to mixer decibels: 0.5 gives -40, and NaN or infinity gives -80.
 */
#include "presentation/audio/AudioController.h"

#include <algorithm>
#include <cmath>

namespace torvane {

float AudioController::VolumeToAttenuation(float volume) {
    const float clamped = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return -80.0f + 80.0f * clamped;
}

}  // namespace torvane
