/*
 * Turns a car's sound calls into events of its collection, whose fields are filled from the asset
 * by name. Drift calls pass through a playing flag, so only changes are posted. A scrape arms a
 * timer that Update runs down and starts a routine that posts the matching stop.
 */
#include "presentation/audio/CarAudioPlayer.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Time.h"

namespace torvane {

// Leaves the error text alone and returns true whatever the asset holds, so nothing here rejects
// an asset.
bool CarAudioCollection::Read(const nlohmann::json& asset, std::string&) {
    PlayCarBoost = EventField(asset, "PlayCarBoost");
    StopCarBoost = EventField(asset, "StopCarBoost");
    PlayCarDrift = EventField(asset, "PlayCarDrift");
    StopCarDrift = EventField(asset, "StopCarDrift");
    PlayCarEngine = EventField(asset, "PlayCarEngine");
    StopCarEngine = EventField(asset, "StopCarEngine");
    PlayCarScrape = EventField(asset, "PlayCarScrape");
    StopCarScrape = EventField(asset, "StopCarScrape");
    PlayCarImpact = EventField(asset, "PlayCarImpact");
    SetEnginePitch = RtpcField(asset, "SetEnginePitch");
    return true;
}

void CarAudioPlayer::Awake() {
    // Without its asset the player stays silent rather than failing its car.
    if (!audioCollection) audioCollection = std::make_shared<CarAudioCollection>();
    // Comes after the substitution because the base reads the collection's timing to decide
    // whether to take it now.
    AudioPlayer::Awake();
}

void CarAudioPlayer::PlayCarDrift() {
    if (isDriftPlaying) return;
    isDriftPlaying = true;
    PostEvent(audioCollection->PlayCarDrift);
}

void CarAudioPlayer::StopCarDrift() {
    if (!isDriftPlaying) return;
    isDriftPlaying = false;
    PostEvent(audioCollection->StopCarDrift);
}

void CarAudioPlayer::PlayCarScrape(const platform::engine::Entity* source) {
    // The timer must fall below zero, not just reach it. With a cooldown of 0.33 s and frames of
    // 0.1 s it goes 0.23, 0.13, 0.03, -0.07, so a new scrape is accepted after the fourth update.
    if (scrapeCooldownTimer >= 0.0f) return;
    scrapeCooldownTimer = scrapeCooldown;
    PostEvent(audioCollection->PlayCarScrape, source);
    StartRoutine(StopCarScrape(source));
}

platform::engine::Routine CarAudioPlayer::StopCarScrape(const platform::engine::Entity* source) {
    // The source may go meanwhile; the stop then goes to no object rather than a stale one.
    const platform::engine::Ref<platform::engine::Entity> alive(const_cast<platform::engine::Entity*>(source));
    co_await platform::engine::WaitForSeconds(scrapeCooldown);
    // A null source was posted on the global object, so its stop goes there too. A source that has
    // since been destroyed gets no stop.
    if (source == nullptr || alive.Get() != nullptr) PostEvent(audioCollection->StopCarScrape, alive.Get());
}

void CarAudioPlayer::SetEnginePitch(float pitch) {
    if (audioCollection) audioCollection->SetEnginePitch.SetValue(pitch, *entity());
}

void CarAudioPlayer::Update() {
    if (scrapeCooldownTimer >= 0.0f) scrapeCooldownTimer -= platform::engine::Time::deltaTime();
}

platform::engine::Routine NullCarAudioPlayer::StopCarScrape(const platform::engine::Entity*) { co_await platform::engine::NextFrame(); }

}  // namespace torvane
