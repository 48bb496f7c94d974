#pragma once

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/MonoBehaviour.h"

namespace torvane {

class ICar;

// The race car as the assists and bots drive it: a component beside the car on its object
// that finds the car when it is created and forwards to it. The car must have been set up on
// a track before anything drives it, so that its trackers exist.
class DrivenRaceCar : public platform::engine::MonoBehaviour, public IDrivenCar {
public:
    ICar* Car() const { return _car; }

    void SetInput(float thrust, float steeringAngle, float breakIntensity) override;
    float Speed() const override;
    const RigidBody& Rb() const override;
    const CarInfo& CurrentCarInfo() const override;
    const CarInfo& BaseCarInfo() const override;
    RaceLineTracker& CenterTrack() override;
    RaceLineTracker& IdealTrack() override;
    const platform::engine::Transform& Transform() const override;
    bool IsOnTarmac() const override;
    bool IsDrifting() const override;
    float IdealSpeed(float radius) const override;
    float MinDistToDesiredSpeedBraking(float desiredSpeed) const override;
    platform::engine::PhysicsScene& Scene() const override;
    const platform::engine::Collider& BodyCollider() const override;

protected:
    void Awake() override;

private:
    ICar* _car = nullptr;
};

}  // namespace torvane
