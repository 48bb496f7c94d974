#pragma once

#include <string_view>

namespace torvane::platform::audio {

// The engine's mixer as the game sees it: exposed parameters by name. "SFXPitch" (a
// playback-rate factor) and "SFXVolume" (decibels, -80 silence) trim the effects bus of the
// process mixer.
class AudioMixer {
public:
    // False for a name the mixer does not expose.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;

private:
    float _sfxPitch = 1.0f;
    float _sfxVolumeDb = 0.0f;
};

}  // namespace torvane::platform::audio
