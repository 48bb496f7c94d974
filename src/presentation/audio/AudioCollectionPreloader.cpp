#include "presentation/audio/AudioCollectionPreloader.h"

#include "presentation/audio/AudioManager.h"

namespace torvane {

void AudioCollectionPreloader::Awake() {
    if (loadTiming == AudioBanksLoadTiming::Awake) LoadAll();
}

void AudioCollectionPreloader::Start() {
    if (loadTiming == AudioBanksLoadTiming::Start) LoadAll();
}

void AudioCollectionPreloader::LoadAll() {
    for (const auto& collection : collections) AudioManager::LoadAudioCollection(collection);
    _loaded = true;
}

// Only what it took: releasing collections it never loaded would take other holders' uses.
void AudioCollectionPreloader::OnDestroy() {
    if (!_loaded) return;
    for (const auto& collection : collections) AudioManager::UnloadAudioCollection(collection);
}

}  // namespace torvane
