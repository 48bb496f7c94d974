#pragma once

#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/engine/core/Component.h"

namespace torvane::platform::audio {

// The engine's own sound source (no bank, no event): one clip on one voice of the process
// mixer, heard only while an audio listener is on.
class AudioSource final : public engine::Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    Bus bus = Bus::Sfx;

    // From the start of the clip, stopping what it played before.
    void Play();
    void Stop();
    bool isPlaying() const;
    float pitch() const { return _pitch; }
    // Also on the voice that plays.
    void SetPitch(float pitch);

protected:
    void OnDestroy() override { Stop(); }

private:
    VoiceId _voice;
    float _pitch = 1.0f;
};

}  // namespace torvane::platform::audio
