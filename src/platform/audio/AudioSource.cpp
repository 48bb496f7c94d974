/*
 * Plays one clip through a voice handle of the process mixer; volume, loop and bus are read only
 * when Play starts.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/SoundEngine.h"

namespace torvane::platform::audio {

void AudioSource::Play() {
    Mixer& mixer = SoundEngine::ProcessMixer();
    mixer.Stop(_voice);
    VoiceSettings settings;
    settings.loop = loop;
    settings.gain = volume;
    settings.pitch = _pitch;
    settings.bus = bus;
    settings.needsListener = true;
    _voice = mixer.Play(clip, settings);
}

void AudioSource::Stop() {
    // Release lets the sound fade over the next mix call; clearing the handle makes isPlaying
    // false at once.
    SoundEngine::ProcessMixer().Release(_voice);
    _voice = {};
}

bool AudioSource::isPlaying() const { return SoundEngine::ProcessMixer().IsPlaying(_voice); }

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    SoundEngine::ProcessMixer().SetPitch(_voice, pitch);
}

}  // namespace torvane::platform::audio
