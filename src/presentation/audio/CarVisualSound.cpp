/*
 * Feeds a car's motion and contacts to its audio player. Bind stores the car, creates two extra
 * sound sources, subscribes to both kinds of collision and starts the engine sound. From then on
 * Update follows the car and sets pitch, drift and distance, while contacts arrive through the
 * subscriptions and share a countdown with Update that tells impacts from scrapes. OnDestroy
 * undoes what Bind set up.
 */
#include "presentation/audio/CarVisualSound.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "presentation/audio/AudioObject.h"
#include "presentation/audio/CarAudioPlayer.h"
#include "presentation/audio/SoundEvent.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"

namespace torvane {

namespace {

// The engine's loudness follows this per-object parameter (m to the listener).
const SoundRtpc kDistance{"ListenerDistance"};

}  // namespace

// Call once per instance: a second call would overwrite the subscription handles that OnDestroy
// needs to detach the first pair. The player is held as a plain pointer, so it must stay valid
// until then.
void CarVisualSound::Bind(ICar& car, ICarAudioPlayer& player, std::function<std::optional<Vector3>()> listener) {
    _car = &car;
    _player = &player;
    _listener = std::move(listener);
    const float topSpeed = car.BaseCarInfo().TopSpeed();
    _speedPerGear = gears > 0 && topSpeed > 0.0f ? topSpeed / static_cast<float>(gears) : 0.0f;
    entity()->AddComponent<AudioObject>();
    entity()->transform()->SetPosition(car.transform()->position());
    _impactSource = platform::engine::Entity::Create("ImpactSource");
    _scrapeSource = platform::engine::Entity::Create("ScrapeSource");
    for (auto* source : {_impactSource.Get(), _scrapeSource.Get()}) source->AddComponent<AudioObject>();
    _dynamicContact = car.LogicCache().OnDynamicCollisionEnter.Subscribe([this](const CollisionInfo& contact) { OnContact(contact); });
    _staticContact = car.LogicCache().OnStaticCollisionEnter.Subscribe([this](const CollisionInfo& contact) { OnContact(contact); });
    player.PlayCarEngine();
}

float CarVisualSound::EnginePitch(float speed, float speedPerGear) const {
    // A car with no top speed has one gear that never climbs.
    if (!(speedPerGear > 0.0f) || !std::isfinite(speed)) return minPitch;
    // With 60 m/s over 6 gears a gear spans 10 m/s. At 25 m/s the gear is 2 and the fraction 0.5;
    // with the default settings the start is 0.5 x 40 x 2 = 40, and the pitch is 40 + 60 x 0.5 =
    // 70.
    const float gear = std::trunc(speed / speedPerGear);
    const float fraction = std::clamp(std::fmod(speed, speedPerGear) / speedPerGear, 0.0f, 1.0f);
    const float start = minPitch + pitchVariance * 40.0f * gear;
    return start + (100.0f - start) * fraction;
}

void CarVisualSound::Update() {
    ICar* car = _car.Get();
    if (car == nullptr) {
        // The car is null both before Bind and after the car has gone. Only a set player shows
        // that Bind has run, so an unbound visual just waits.
        if (_player != nullptr) platform::engine::Object::Destroy(entity());
        return;
    }
    entity()->transform()->SetPosition(car->transform()->position());
    _player->SetEnginePitch(EnginePitch(car->Speed(), _speedPerGear));
    if (_initialImpactTimer > 0.0f) _initialImpactTimer -= platform::engine::Time::deltaTime();

    // The projection on the car's right axis leaves out forward speed, so driving fast in a
    // straight line does not count as sliding.
    const float lateralSpeed = Vector3::Dot(car->Velocity(), car->transform()->right());
    const bool drifting = car->IsDrifting() && car->IsGrounded() && std::abs(lateralSpeed) > kDriftLateralSpeed;
    if (drifting && !_isDriftPlaying) {
        _isDriftPlaying = true;
        _player->PlayCarDrift();
    } else if (!drifting && _isDriftPlaying) {
        _isDriftPlaying = false;
        _player->StopCarDrift();
    }

    if (_listener) {
        // When the listener callback returns nothing, no new distance is sent.
        if (const auto ear = _listener()) kDistance.SetValue(Vector3::Distance(*ear, car->transform()->position()), *entity());
    }
}

void CarVisualSound::OnContact(const CollisionInfo& contact) {
    if (_player == nullptr) return;
    // The countdown starts at 0, so the first contact is an impact. Another 0.4 s later finds
    // about 0.6 s left and scrapes.
    platform::engine::Entity* source = _initialImpactTimer <= 0.0f ? _impactSource.Get() : _scrapeSource.Get();
    // Placed before the post: a sound starts on the side it is heard from.
    if (source != nullptr) {
        source->transform()->SetPosition(contact.HitPoint);
        // The source's own AudioObject would report this position only in LateUpdate, after the
        // post below.
        platform::audio::SoundEngine::Instance().SetObjectPosition(AudioObjectId(*source), contact.HitPoint);
    }
    if (_initialImpactTimer <= 0.0f) _player->PlayCarImpact(source);
    else _player->PlayCarScrape(source);
    // Restarted by scrapes as well, so a car rubbing along a wall keeps scraping until a full
    // second passes without a new contact.
    _initialImpactTimer = kScrapeWindowSeconds;
}

void CarVisualSound::OnDestroy() {
    // The subscribed callbacks capture this object, so they are detached while the car still
    // exists; if it has gone, there is nothing to detach from.
    if (ICar* car = _car.Get()) {
        car->LogicCache().OnDynamicCollisionEnter.Unsubscribe(_dynamicContact);
        car->LogicCache().OnStaticCollisionEnter.Unsubscribe(_staticContact);
    }
    if (_player != nullptr) {
        _player->StopCarEngine();
        _player->StopCarDrift();
    }
    // Bind created these sources as entities of their own, so they are destroyed here. Their ids
    // are read first, while the entities are still there.
    for (auto* source : {_impactSource.Get(), _scrapeSource.Get()}) {
        if (source == nullptr) continue;
        platform::audio::SoundEngine::Instance().ForgetObject(AudioObjectId(*source));
        platform::engine::Object::Destroy(source);
    }
    platform::audio::SoundEngine::Instance().ForgetObject(AudioObjectId(*entity()));
}

}  // namespace torvane
