#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/engine/math/AnimationCurve.h"
#include "race/IAudioController.h"

namespace torvane {

// How the effects follow the game's speed: pitch and volume curves over the time scale.
struct SfxEffectData {
    platform::engine::AnimationCurve _pitchWithTimeScale = platform::engine::AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 1.0f);
    platform::engine::AnimationCurve _volumeWithTimeScale = platform::engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.0f);

    float GetPitchFromTimescale(float timeScale) const { return _pitchWithTimeScale.Evaluate(timeScale); }
    float GetVolumeFromTimeScale(float timeScale) const { return _volumeWithTimeScale.Evaluate(timeScale); }
};

// Bends the effects' pitch and volume with the time scale of the tutorial's slow motion,
// through the engine mixer's two exposed parameters.
class AudioController final : public IAudioController {
public:
    static constexpr const char* _sfxVolume = "SFXVolume";
    static constexpr const char* _sfxPitch = "SFXPitch";

    explicit AudioController(SfxEffectData data = {}) : _sfxData(data) {}

    void SetSfxPitchWithTimeScale(float timeScale) override { _mixer.SetFloat(_sfxPitch, _sfxData.GetPitchFromTimescale(timeScale)); }
    void SetSfxVolumeWithTimeScale(float value) override {
        _mixer.SetFloat(_sfxVolume, VolumeToAttenuation(_sfxData.GetVolumeFromTimeScale(value)));
    }
    // dB: -80 (silence) at 0 up to 0 at 1, linear in between; the volume is clamped to [0, 1].
    static float VolumeToAttenuation(float volume);

    const platform::audio::AudioMixer& mixer() const { return _mixer; }

private:
    platform::audio::AudioMixer _mixer;
    SfxEffectData _sfxData;
};

}  // namespace torvane
