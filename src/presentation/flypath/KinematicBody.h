#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// The physics body a fly path steers: its velocities are integrated into the object's pose at
// each physics step, after every FixedUpdate of that step.
class KinematicBody final : public platform::engine::Behaviour {
public:
    platform::engine::Vector3 velocity = platform::engine::Vector3::Zero();
    // Degrees per second about each world axis.
    platform::engine::Vector3 angularVelocity = platform::engine::Vector3::Zero();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Integrate();

    platform::engine::Event<>::Subscription _step{};
    bool _subscribed = false;
};

}  // namespace torvane
