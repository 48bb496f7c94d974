#pragma once

#include <functional>
#include <optional>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Vector3.h"
#include "simulation/physics/CollisionInfo.h"

namespace torvane {

class ICar;
class ICarAudioPlayer;

// What a car's visual does for its sound, read from the car every frame: the engine's pitch
// by gear, the drift sound while the car slides, impacts and scrapes on contact, and the
// loudness by the distance to the listener. Its object follows the car, and impacts and
// scrapes sound where the contact was, so the ear hears each from its side. It starts the engine when bound and stops the
// engine and the drift when destroyed; a visual whose car is gone destroys its object on its
// next frame.
class CarVisualSound final : public platform::engine::ScriptBehaviour {
public:
    // The engine-pitch model: a gear's pitch starts at minPitch + pitchVariance x 40 x gear and
    // climbs to 100 at the gear's top speed.
    float minPitch = 0.0f;
    float pitchVariance = 0.5f;
    int gears = 6;
    // m/s sideways above which a drifting, grounded car is heard sliding.
    static constexpr float kDriftLateralSpeed = 4.0f;
    // A contact within this many seconds of the previous one scrapes; a later one is an impact.
    static constexpr float kScrapeWindowSeconds = 1.0f;

    // `player` sits on this object; `listener` says where the ear is (none: every car is near).
    void Bind(ICar& car, ICarAudioPlayer& player, std::function<std::optional<Vector3>()> listener = {});

    // The pitch for a forward speed (m/s, signed) and the speed of one gear.
    float EnginePitch(float speed, float speedPerGear) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void OnContact(const CollisionInfo& contact);

    platform::engine::Ref<ICar> _car;
    ICarAudioPlayer* _player = nullptr;
    std::function<std::optional<Vector3>()> _listener;
    platform::engine::Ref<platform::engine::Entity> _impactSource;
    platform::engine::Ref<platform::engine::Entity> _scrapeSource;
    CollisionEvent::Subscription _dynamicContact = 0;
    CollisionEvent::Subscription _staticContact = 0;
    float _speedPerGear = 0.0f;
    float _initialImpactTimer = 0.0f;
    bool _isDriftPlaying = false;
};

}  // namespace torvane
