/*
 * Keeps one registered podium player per process and ties the music to its life when playOnStart
 * is set. Awake settles which player is registered, and Start and OnDestroy act on the music only
 * for that one.
 */
#include "presentation/audio/PodiumAudioPlayer.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Object.h"

namespace torvane {

namespace {

platform::engine::Ref<PodiumAudioPlayer>& Registered() {
    static platform::engine::Ref<PodiumAudioPlayer> player;
    return player;
}

}  // namespace

bool PodiumAudioCollection::Read(const nlohmann::json& asset, std::string&) {
    PlayPodiumMusic = EventField(asset, "PlayPodiumMusic");
    StopPodiumMusic = EventField(asset, "StopPodiumMusic");
    return true;
}

PodiumAudioPlayer* PodiumAudioPlayer::Instance() { return Registered().Get(); }

void PodiumAudioPlayer::Awake() {
    if (!audioCollection) audioCollection = std::make_shared<PodiumAudioCollection>();
    AudioPlayer::Awake();
    // The first player to wake takes the slot; another one that wakes while it lives removes its
    // own entity.
    if (Instance() == nullptr) Registered() = this;
    else if (Instance() != this) platform::engine::Object::Destroy(entity());
}

void PodiumAudioPlayer::Start() {
    AudioPlayer::Start();
    if (playOnStart && Instance() == this) StartPodiumMusic();
}

void PodiumAudioPlayer::OnDestroy() {
    // Without the Instance check, a rejected duplicate would stop the music of the live player as
    // it is destroyed.
    if (playOnStart && Instance() == this) StopPodiumMusic();
    AudioPlayer::OnDestroy();
}

}  // namespace torvane
