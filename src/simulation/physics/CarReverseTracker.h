#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/EngineTypes.h"
#include "simulation/ILayerAssigner.h"

namespace torvane {

class ICarPhysicalBody;
class RigidBody;

// Decides when holding the brake turns into driving backwards: once the brake has been held
// for more than a second while the car was at most 3 m/s fast and blocked in front. It keeps
// reversing, at any speed, until the brake is released.
class CarReverseTracker {
public:
    CarReverseTracker(platform::engine::PhysicsScene& scene, const platform::engine::BoxCollider& playerCollider,
                      const ICarPhysicalBody& body, const ILayerAssigner& layerAssigner, const RigidBody& rb);

    void Track(float clockTime, float breakIntensity);
    bool Reversing(float clockTime) const { return _startReverseTime < clockTime; }
    // The time after which the car reverses; +infinity until the first postponement.
    float StartReverseTime() const { return _startReverseTime; }

private:
    // A box from 0.1 m inside the car's front face to 1.0 m beyond it always holds the car's own
    // collider; anything else in it blocks the car.
    bool NoCollidersAhead();

    platform::engine::PhysicsScene& _scene;
    const platform::engine::BoxCollider& _playerCollider;
    std::array<platform::engine::Collider*, 4> _collidersBuffer{};
    float _startReverseTime = MathHelpers::Infinity;
    const RigidBody& _rb;
    const ICarPhysicalBody& _body;
    std::uint32_t _obstacleMask;
};

}  // namespace torvane
