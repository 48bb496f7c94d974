/*
 * Passes each call of the driven-car interface straight to the ICar found on the same object. It
 * keeps nothing but that pointer, so every answer is the car's present state and input reaches the
 * car unbuffered. Awake has to run before any of the forwarding methods, since they use the
 * pointer directly.
 */
#include "driving/assists/DrivenRaceCar.h"

#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"

namespace torvane {

void DrivenRaceCar::Awake() { _car = GetComponent<ICar>(); }

void DrivenRaceCar::SetInput(float thrust, float steeringAngle, float breakIntensity) { _car->SetInput(thrust, steeringAngle, breakIntensity); }
float DrivenRaceCar::Speed() const { return _car->Speed(); }
const RigidBody& DrivenRaceCar::Rb() const { return _car->Rb(); }
const CarInfo& DrivenRaceCar::CurrentCarInfo() const { return _car->CurrentCarInfo(); }
const CarInfo& DrivenRaceCar::BaseCarInfo() const { return _car->BaseCarInfo(); }
// The car holds its trackers by pointer, while the interface hands out references, so both
// trackers must exist by the time they are asked for.
RaceLineTracker& DrivenRaceCar::CenterTrack() { return *_car->CenterTrack(); }
RaceLineTracker& DrivenRaceCar::IdealTrack() { return *_car->IdealTrack(); }
const platform::engine::Transform& DrivenRaceCar::Transform() const { return *_car->transform(); }
bool DrivenRaceCar::IsOnTarmac() const { return _car->IsOnTarmac(); }
bool DrivenRaceCar::IsDrifting() const { return _car->IsDrifting(); }
float DrivenRaceCar::IdealSpeed(float radius) const { return _car->IdealSpeed(radius); }
float DrivenRaceCar::MinDistToDesiredSpeedBraking(float desiredSpeed) const { return _car->MinDistToDesiredSpeedBraking(desiredSpeed); }
platform::engine::PhysicsScene& DrivenRaceCar::Scene() const { return _car->Body().Collider().Scene(); }
const platform::engine::Collider& DrivenRaceCar::BodyCollider() const { return _car->Body().Collider(); }

}  // namespace torvane
