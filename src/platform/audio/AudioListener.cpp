#include "platform/audio/AudioListener.h"

#include "platform/audio/SoundEngine.h"

namespace torvane::platform::audio {

namespace {

int enabledListeners = 0;

}  // namespace

int AudioListener::EnabledCount() { return enabledListeners; }

void AudioListener::OnEnable() {
    ++enabledListeners;
    SoundEngine::ProcessMixer().SetListenerOn(true);
}

void AudioListener::OnDisable() {
    --enabledListeners;
    SoundEngine::ProcessMixer().SetListenerOn(enabledListeners > 0);
}

}  // namespace torvane::platform::audio
