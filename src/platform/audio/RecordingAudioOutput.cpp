/*
 * Grows the recording by a zeroed stretch and has the mixer add its next frames there, so
 * successive calls join without a gap.
 */
#include "platform/audio/RecordingAudioOutput.h"

#include <cmath>

namespace torvane::platform::audio {

void RecordingAudioOutput::Render(double seconds) {
    const auto frames = static_cast<int>(std::lround(seconds * _mixer.sampleRate()));
    if (frames <= 0) return;
    const std::size_t start = _samples.size();
    _samples.resize(start + 2 * static_cast<std::size_t>(frames), 0.0f);
    _mixer.Mix(_samples.data() + start, frames);
}

}  // namespace torvane::platform::audio
