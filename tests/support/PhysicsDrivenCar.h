/*
 * Runs one CarPhysics outside a race controller and shows it to driving code as an IDrivenCar. The
 * driver writes its input with SetInput, Step consumes it and moves the body, and Track then
 * brings both race-line trackers to the new ground position. Step and Track are separate calls, so
 * the trackers keep their old place until Track runs. The public counters record what the driver
 * sent, for a test to check afterwards.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/UserInput.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/IPhysicsClock.h"
#include "simulation/track/TrackController.h"

namespace torvane::testing {

// A car of bare car physics driven through the interface the assists and bots use, with its
// two race-line trackers. It steps only when its race asks it to, the way a race car steps
// inside the race controller's physics step, and keeps its object's transform on its body.
class PhysicsDrivenCar : public platform::engine::ScriptBehaviour, public IDrivenCar {
public:
    // The body starts at the ground position plus the rotated collider centre, lifted 0.05 to
    // start just clear of the ground: a centre 0.5 up on an unrotated car starts 0.55 up. The
    // scene and layers are held by reference and must outlive the car.
    PhysicsDrivenCar(platform::engine::PhysicsScene& scene, const CarTemplate& carTemplate, const CarInfo& parameters,
                     const ILayerAssigner& layers, const TrackController& track, Vector3 groundPosition, Quaternion rotation, int bitId)
        : _physics(std::make_unique<CarPhysics>(scene, carTemplate, parameters, layers, _clock,
                                                groundPosition + rotation * (carTemplate.colliderCenter + Vector3(0.0f, 0.05f, 0.0f)),
                                                rotation, bitId)),
          _scene(scene),
          _layers(layers),
          _center(track.CenterPathTrackPoints(), groundPosition, track.IsCircuit()),
          _ideal(track.IdealPathTrackPoints(), groundPosition, track.IsCircuit()) {}

    void Awake() override { SyncTransform(); }

    // One physics step: the car-to-car result of the previous step, the car's dynamics with
    // its input, the continuous-collision ray and the static collision response.
    void Step(float deltaTime) {
        // The clock is set once per step, so whatever reads it during the step sees the same time.
        _clock.time = platform::engine::Time::fixedTime();
        CarPhysics& car = *_physics;
        // Taken as a copy, applied, then cleared from the cache, so one result is not applied
        // again in the next step.
        const CollisionResolution carried = car.Cache().GetCollisionResolution();
        car.Rb().position += carried.PositionCorrection;
        car.Rb().velocity += carried.LinearVelocityChange;
        car.Rb().angularVelocity += carried.AngularVelocityChange;
        car.Cache().ResetCollisionResolution();
        // Measured after the carried correction, so the ray below covers only the movement made by
        // the dynamics.
        const Vector3 start = car.Rb().position;
        // Starting again from the base figures each step keeps the factor from piling up over
        // steps.
        car.CurrentInfo().SetData(car.BaseInfo());
        car.CurrentInfo().Apply(statsFactor);
        car.Logic().Step(deltaTime, input);
        // Must come before the static collision pass, which then works on the pulled-back
        // position.
        ContinuousCollision(start);
        const CollisionResolution resolution = car.Logic().AggregateStaticCollision(car.Cache());
        car.Cache().SetStaticCollisionResolution(resolution);
        if (!resolution.IsEmpty()) car.Logic().ApplyCollision(resolution);
        SyncTransform();
    }

    // The trackers follow the body's ground position.
    void Track() {
        const Vector3 ground = _physics->Body().GroundPosition();
        _center.Compute(ground);
        _ideal.Compute(ground);
    }

    CarPhysics& Physics() { return *_physics; }

    // The values stay in force until the next call, however many steps run between. One infinite
    // or NaN value turns finiteInputs false for good.
    void SetInput(float thrust, float steeringAngle, float breakIntensity) override {
        input.Thrust = thrust;
        input.SteeringAngle = steeringAngle;
        input.BrakeIntensity = breakIntensity;
        ++inputCount;
        finiteInputs = finiteInputs && std::isfinite(thrust) && std::isfinite(steeringAngle) && std::isfinite(breakIntensity);
    }
    float Speed() const override { return _physics->Rb().forwardSpeed; }
    const RigidBody& Rb() const override { return _physics->Rb(); }
    const CarInfo& CurrentCarInfo() const override { return _physics->CurrentInfo(); }
    const CarInfo& BaseCarInfo() const override { return _physics->BaseInfo(); }
    RaceLineTracker& CenterTrack() override { return _center; }
    RaceLineTracker& IdealTrack() override { return _ideal; }
    const platform::engine::Transform& Transform() const override { return *transform(); }
    bool IsOnTarmac() const override { return _physics->Body().GetSurfaceId() == 0; }
    bool IsDrifting() const override { return std::fabs(_physics->Rb().lateralSpeed) > _physics->CurrentInfo().StaticFrictionThreshold(); }
    // The arcade rule, never above the top speed.
    float IdealSpeed(float radius) const override {
        const CarInfo& info = _physics->CurrentInfo();
        // An infinite radius is a straight, and would otherwise go through the square root.
        if (std::isinf(radius)) return info.TopSpeed();
        // With friction 10, radius 40, threshold 0.5 and full drift control this is 20 * 1.5 = 30,
        // before the cap.
        const float speed = std::sqrt(info.DynamicFriction() * radius) *
                            (1.0f + info.StaticFrictionThreshold() * MathHelpers::Clamp01(info.DriftControl()));
        return std::min(speed, info.TopSpeed());
    }
    float MinDistToDesiredSpeedBraking(float desiredSpeed) const override {
        const CarInfo& info = _physics->CurrentInfo();
        // Negative while braking. It uses the drag at the present speed for the whole distance,
        // though drag falls as the car slows.
        const float deceleration = (-info.BreakConstant() - info.AirDragCoeff() * _physics->Rb().forwardSpeed) / info.Mass();
        // From v² = u² + 2as: slowing from 20 to 10 at -10 gives (100 - 400) / -20 = 15. The
        // result is negative when the car is already slower than the desired speed.
        return (desiredSpeed * desiredSpeed - _physics->Rb().velocity.SqrMagnitude()) / (2.0f * deceleration);
    }
    platform::engine::PhysicsScene& Scene() const override { return _scene; }
    const platform::engine::Collider& BodyCollider() const override { return _physics->Body().Collider(); }

    UserInput input;
    PhysicsStatsFactor statsFactor;
    long inputCount = 0;
    bool finiteInputs = true;

private:
    class Clock : public IPhysicsClock {
    public:
        float FixedTime() const override { return time; }
        float time = 0.0f;
    };

    void SyncTransform() {
        transform()->SetPosition(_physics->Body().GroundPosition());
        transform()->SetRotation(_physics->Body().Rotation());
    }

    // A step whose centre-of-mass path crosses the track ends 0.25 m short of the crossing.
    void ContinuousCollision(Vector3 start) {
        CarPhysics& car = *_physics;
        const Vector3 path = car.Rb().position - start;
        const int count = _scene.Raycast(start, path, _hits, path.Magnitude(), LayerMask(_layers.GetTrackLayer()),
                                         platform::engine::QueryTriggerInteraction::Ignore);
        if (count == 0) return;
        // The nearest hit is searched for, so the order in which the scene returns hits does not
        // matter.
        float nearest = _hits[0].distance;
        for (int i = 1; i < count; ++i) nearest = std::min(nearest, _hits[static_cast<std::size_t>(i)].distance);
        // With a path of 2 and a hit at 1.5 the car moves back 0.75 and ends 1.25 from the start.
        // A hit closer than 0.25 puts it behind the start.
        car.Rb().position += path.Normalized() * -(path.Magnitude() + 0.25f - nearest);
        // The position was changed on the rigid body alone, so the car body has to be brought
        // along.
        car.Body().SyncToRigidBody(car.Rb());
    }

    // Declared before _physics, so it exists when the CarPhysics constructor receives it and is
    // destroyed after it.
    Clock _clock;
    std::unique_ptr<CarPhysics> _physics;
    platform::engine::PhysicsScene& _scene;
    const ILayerAssigner& _layers;
    RaceLineTracker _center;
    RaceLineTracker _ideal;
    std::array<platform::engine::RaycastHit, 4> _hits{};
};

}  // namespace torvane::testing
