#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/engine/core/Routine.h"
#include "presentation/audio/AudioPlayer.h"

namespace torvane {

struct CarAudioCollection : AudioCollection {
    SoundEvent PlayCarBoost, StopCarBoost, PlayCarDrift, StopCarDrift, PlayCarEngine, StopCarEngine, PlayCarScrape, StopCarScrape,
        PlayCarImpact;
    SoundRtpc SetEnginePitch;

    bool Read(const nlohmann::json& asset, std::string& error) override;
};

// A race car's sounds, as its visual drives them.
class ICarAudioPlayer {
public:
    virtual ~ICarAudioPlayer() = default;
    virtual void PlayCarBoost() = 0;
    virtual void StopCarBoost() = 0;
    virtual void PlayCarDrift() = 0;
    virtual void StopCarDrift() = 0;
    virtual void PlayCarEngine() = 0;
    virtual void StopCarEngine() = 0;
    virtual void PlayCarScrape(const platform::engine::Entity* source) = 0;
    virtual platform::engine::Routine StopCarScrape(const platform::engine::Entity* source) = 0;
    virtual void PlayCarImpact(const platform::engine::Entity* source) = 0;
    virtual void SetEnginePitch(float pitch) = 0;
    virtual void NotImplementedSound(const std::string& methodName) = 0;
};

// One car's engine, drift, scrape, impact and boost sounds on the car collection. The drift
// ignores repeated starts and stops; a scrape plays at most once per cooldown and stops itself
// a cooldown later, on the object it was posted on.
class CarAudioPlayer final : public AudioPlayer<CarAudioCollection>, public ICarAudioPlayer {
public:
    float scrapeCooldown = 0.33f;

    void PlayCarBoost() override { PostEvent(audioCollection->PlayCarBoost); }
    void StopCarBoost() override { PostEvent(audioCollection->StopCarBoost); }
    void PlayCarDrift() override;
    void StopCarDrift() override;
    void PlayCarEngine() override { PostEvent(audioCollection->PlayCarEngine); }
    void StopCarEngine() override { PostEvent(audioCollection->StopCarEngine); }
    void PlayCarScrape(const platform::engine::Entity* source) override;
    platform::engine::Routine StopCarScrape(const platform::engine::Entity* source) override;
    void PlayCarImpact(const platform::engine::Entity* source) override { PostEvent(audioCollection->PlayCarImpact, source); }
    void SetEnginePitch(float pitch) override;
    void NotImplementedSound(const std::string&) override {}

protected:
    void Awake() override;
    void Update() override;

private:
    bool isDriftPlaying = false;
    float scrapeCooldownTimer = 0.0f;
};

// No sound at all; the scrape's stop ends a frame later.
class NullCarAudioPlayer final : public ICarAudioPlayer {
public:
    void PlayCarBoost() override {}
    void StopCarBoost() override {}
    void PlayCarDrift() override {}
    void StopCarDrift() override {}
    void PlayCarEngine() override {}
    void StopCarEngine() override {}
    void PlayCarScrape(const platform::engine::Entity*) override {}
    platform::engine::Routine StopCarScrape(const platform::engine::Entity*) override;
    void PlayCarImpact(const platform::engine::Entity*) override {}
    void SetEnginePitch(float) override {}
    void NotImplementedSound(const std::string&) override {}
};

}  // namespace torvane
