/*
 * Serves volume, mute and test-sound requests through static calls. Each call first finds a
 * collection, from the registered player if it has one and otherwise from the shared asset, then
 * reads or sets a global parameter or posts an event. If neither gives a collection, reads return
 * 0 and the other calls do nothing.
 */
#include "presentation/audio/CoreAudioPlayer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/core/Object.h"

namespace torvane {

bool CoreAudioCollection::Read(const nlohmann::json& asset, std::string&) {
    testSfxVolume = EventField(asset, "testSfxVolume");
    musicVolume = RtpcField(asset, "musicVolume");
    sfxVolume = RtpcField(asset, "sfxVolume");
    muteAll = EventField(asset, "muteAll");
    muteMusic = EventField(asset, "muteMusic");
    muteSfx = EventField(asset, "muteSfx");
    unmuteAll = EventField(asset, "unmuteAll");
    unmuteMusic = EventField(asset, "unmuteMusic");
    unmuteSfx = EventField(asset, "unmuteSfx");
    return true;
}

platform::engine::Ref<CoreAudioPlayer>& CoreAudioPlayer::Registered() {
    static platform::engine::Ref<CoreAudioPlayer> player;
    return player;
}

CoreAudioPlayer* CoreAudioPlayer::Instance() { return Registered().Get(); }

// The base runs first, so even a duplicate may already have taken its collection by the time it is
// turned away. Destroying the component gives that use back through the base's OnDestroy.
void CoreAudioPlayer::Start() {
    AudioPlayer::Start();
    if (Instance() == nullptr) {
        Registered() = this;
        return;
    }
    if (Instance() != this) platform::engine::Object::Destroy(this);
}

namespace {

// Rounds to the nearest integer, where a plain cast would cut 79.6 down to 79.
int Rounded(float value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// The result can be null when the asset does not load, so every caller checks it.
std::shared_ptr<CoreAudioCollection> CoreAudioPlayer::Collection() {
    if (const CoreAudioPlayer* player = Instance(); player && player->audioCollection) return player->audioCollection;
    return AudioCollection::LoadAsset<CoreAudioCollection>(kCollectionAsset);
}

int CoreAudioPlayer::MusicVolume() {
    const auto collection = Collection();
    return collection ? Rounded(collection->musicVolume.GetGlobalValue()) : 0;
}

void CoreAudioPlayer::SetMusicVolume(int volume) {
    if (const auto collection = Collection()) collection->musicVolume.SetGlobalValue(static_cast<float>(volume));
}

int CoreAudioPlayer::SfxVolume() {
    const auto collection = Collection();
    return collection ? Rounded(collection->sfxVolume.GetGlobalValue()) : 0;
}

void CoreAudioPlayer::SetSfxVolume(int volume) {
    if (const auto collection = Collection()) collection->sfxVolume.SetGlobalValue(static_cast<float>(volume));
}

// The pointer to member names which event to post without fixing the collection. The same argument
// therefore works on the registered player's collection or on the asset, whichever is found at the
// time of the call.
void CoreAudioPlayer::Post(SoundEvent CoreAudioCollection::*event) {
    const auto collection = Collection();
    if (!collection) return;
    const CoreAudioPlayer* player = Instance();
    AudioManager::PostEvent((*collection).*event, player ? player->entity() : nullptr);
}

void CoreAudioPlayer::TestSfx() { Post(&CoreAudioCollection::testSfxVolume); }
void CoreAudioPlayer::MuteAll() { Post(&CoreAudioCollection::muteAll); }
void CoreAudioPlayer::MuteMusic() { Post(&CoreAudioCollection::muteMusic); }
void CoreAudioPlayer::MuteSfx() { Post(&CoreAudioCollection::muteSfx); }
void CoreAudioPlayer::UnmuteAll() { Post(&CoreAudioCollection::unmuteAll); }
void CoreAudioPlayer::UnmuteMusic() { Post(&CoreAudioCollection::unmuteMusic); }
void CoreAudioPlayer::UnmuteSfx() { Post(&CoreAudioCollection::unmuteSfx); }

}  // namespace torvane
