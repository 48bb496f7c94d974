#pragma once

#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

// What the assists and the bots read of the car they drive, and how they hand it input. The
// race car implements it; tests drive bare car physics through it.
class IDrivenCar {
public:
    virtual ~IDrivenCar() = default;

    // Input for the car's next physics step: thrust -1..1, steering in degrees (the car clamps
    // it to its maximum angle), brake 0..1.
    virtual void SetInput(float thrust, float steeringAngle, float breakIntensity) = 0;

    // Signed forward speed, m/s.
    virtual float Speed() const = 0;
    virtual const RigidBody& Rb() const = 0;
    virtual const CarInfo& CurrentCarInfo() const = 0;
    virtual const CarInfo& BaseCarInfo() const = 0;
    virtual RaceLineTracker& CenterTrack() = 0;
    virtual RaceLineTracker& IdealTrack() = 0;
    virtual const platform::engine::Transform& Transform() const = 0;
    virtual bool IsOnTarmac() const = 0;
    virtual bool IsDrifting() const = 0;
    // Cornering speed for a curve radius in m/s; the top speed for an infinite radius.
    virtual float IdealSpeed(float radius) const = 0;
    // Metres needed to brake from the current speed to the given one.
    virtual float MinDistToDesiredSpeedBraking(float desiredSpeed) const = 0;

    // The scene the car's colliders live in, and the car's own box collider in it.
    virtual platform::engine::PhysicsScene& Scene() const = 0;
    virtual const platform::engine::Collider& BodyCollider() const = 0;
};

}  // namespace torvane
