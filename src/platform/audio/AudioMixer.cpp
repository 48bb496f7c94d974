/*
 * Stores the exposed parameters and applies them to the effects bus of the process mixer.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/audio/SoundEngine.h"

namespace torvane::platform::audio {

namespace {

constexpr float kSilenceDb = -80.0f;

// -20 dB gives 0.1; at the floor the gain is exactly 0.
float DbToGain(float db) { return db <= kSilenceDb ? 0.0f : std::pow(10.0f, db / 20.0f); }

}  // namespace

bool AudioMixer::SetFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) return false;
    if (name == "SFXPitch") _sfxPitch = value;
    else if (name == "SFXVolume") _sfxVolumeDb = value;
    else return false;
    // SetBusTrim replaces both values, so the unchanged one is sent along. GetFloat returns a
    // negative pitch as stored, though the bus takes it as 0.
    SoundEngine::ProcessMixer().SetBusTrim(Bus::Sfx, DbToGain(_sfxVolumeDb), _sfxPitch);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    if (name == "SFXPitch") value = _sfxPitch;
    else if (name == "SFXVolume") value = _sfxVolumeDb;
    else return false;
    return true;
}

}  // namespace torvane::platform::audio
