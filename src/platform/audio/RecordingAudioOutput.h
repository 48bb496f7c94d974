#pragma once

#include <vector>

#include "platform/audio/Mixer.h"

namespace torvane::platform::audio {

// The mixer rendered on the caller's thread into memory, as much as asked for: what tests and
// benchmarks listen to.
class RecordingAudioOutput {
public:
    explicit RecordingAudioOutput(Mixer& mixer) : _mixer(mixer) {}

    // Mixes `seconds` more (whole frames) onto the recording.
    void Render(double seconds);
    // Stereo frames, left and right interleaved.
    const std::vector<float>& samples() const { return _samples; }
    int sampleRate() const { return _mixer.sampleRate(); }
    void Clear() { _samples.clear(); }

private:
    Mixer& _mixer;
    std::vector<float> _samples;
};

}  // namespace torvane::platform::audio
