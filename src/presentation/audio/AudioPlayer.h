#pragma once

#include <memory>

#include "platform/engine/core/ScriptBehaviour.h"
#include "presentation/audio/AudioManager.h"

namespace torvane {

// Ties a collection's banks to a scene object: taken through the manager when the object is
// created (Awake timing) or at its first frame (Start), released when it is destroyed; a
// Custom collection is left to whoever loads it. Posts the collection's events on its own
// object or on another one.
template <class T>
class AudioPlayer : public platform::engine::ScriptBehaviour {
public:
    // Set before the player is added to an active object (the template's value).
    std::shared_ptr<T> audioCollection;

    void PostEvent(const SoundEvent& event) const { AudioManager::PostEvent(event, entity()); }
    void PostEvent(const SoundEvent& event, const platform::engine::Entity* source) const { AudioManager::PostEvent(event, source); }

protected:
    void Awake() override {
        if (audioCollection && audioCollection->bankLoadTiming == AudioBanksLoadTiming::Awake) InitializePlayer();
    }
    void Start() override {
        if (audioCollection && audioCollection->bankLoadTiming == AudioBanksLoadTiming::Start) InitializePlayer();
    }
    void OnDestroy() override { FinalizePlayer(); }

    virtual void InitializePlayer() {
        AudioManager::LoadAudioCollection(audioCollection);
        _holdsCollection = true;
    }
    // Only a use this player took is given back: one destroyed before its first frame never
    // took one, and must not take another player's.
    virtual void FinalizePlayer() {
        if (!_holdsCollection || !audioCollection || audioCollection->bankLoadTiming == AudioBanksLoadTiming::Custom) return;
        _holdsCollection = false;
        AudioManager::UnloadAudioCollection(audioCollection);
    }

private:
    bool _holdsCollection = false;
};

}  // namespace torvane
