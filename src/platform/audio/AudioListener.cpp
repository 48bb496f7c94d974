#include "platform/audio/AudioListener.h"

#include "platform/audio/SoundEngine.h"

namespace torvane::platform::audio {

namespace {

int listeners = 0;
int enabledListeners = 0;

// With no listener at all the sources are heard, as before the first one came.
void Refresh() { SoundEngine::ProcessMixer().SetListenerOn(enabledListeners > 0 || listeners == 0); }

}  // namespace

int AudioListener::EnabledCount() { return enabledListeners; }

void AudioListener::Awake() { ++listeners; }

void AudioListener::OnEnable() {
    ++enabledListeners;
    Refresh();
}

void AudioListener::OnDisable() {
    --enabledListeners;
    Refresh();
}

void AudioListener::OnDestroy() {
    --listeners;
    Refresh();
}

}  // namespace torvane::platform::audio
