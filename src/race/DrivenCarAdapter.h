#pragma once

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"

namespace torvane {

// Lets the drivers (bots, assists) drive a race car: it sits on the car's object next to the
// car and answers the driver's questions from it. Added before any driver, which finds it
// when it wakes.
class DrivenCarAdapter final : public platform::engine::ScriptBehaviour, public IDrivenCar {
public:
    DrivenCarAdapter(ICar& car, platform::engine::PhysicsScene& scene) : _car(&car), _scene(&scene) {}

    void SetInput(float thrust, float steeringAngle, float breakIntensity) override {
        _car->SetInput(thrust, steeringAngle, breakIntensity);
    }
    float Speed() const override { return _car->Speed(); }
    const RigidBody& Rb() const override { return _car->Rb(); }
    const CarInfo& CurrentCarInfo() const override { return _car->CurrentCarInfo(); }
    const CarInfo& BaseCarInfo() const override { return _car->BaseCarInfo(); }
    RaceLineTracker& CenterTrack() override { return *_car->CenterTrack(); }
    RaceLineTracker& IdealTrack() override { return *_car->IdealTrack(); }
    const platform::engine::Transform& Transform() const override { return *_car->transform(); }
    bool IsOnTarmac() const override { return _car->IsOnTarmac(); }
    bool IsDrifting() const override { return _car->IsDrifting(); }
    float IdealSpeed(float radius) const override { return _car->IdealSpeed(radius); }
    float MinDistToDesiredSpeedBraking(float desiredSpeed) const override { return _car->MinDistToDesiredSpeedBraking(desiredSpeed); }
    platform::engine::PhysicsScene& Scene() const override { return *_scene; }
    const platform::engine::Collider& BodyCollider() const override { return _car->Body().Collider(); }

private:
    ICar* _car;
    platform::engine::PhysicsScene* _scene;
};

}  // namespace torvane
