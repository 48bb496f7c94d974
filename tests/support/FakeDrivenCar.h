#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/core/World.h"
#include "simulation/physics/CarPhysics.h"

namespace torvane::testing {

// A fresh engine world for the lifetime of a fixture: as its first member it resets the world
// before the fixture's objects are made, and again after they are gone.
struct FreshWorldScope {
    FreshWorldScope() { platform::engine::World::Reset(); }
    ~FreshWorldScope() { platform::engine::World::Reset(); }
    FreshWorldScope(const FreshWorldScope&) = delete;
    FreshWorldScope& operator=(const FreshWorldScope&) = delete;
};

// A car whose every reading the test sets: pose, speeds, stats, trackers over given lines, and
// the curve rules. It records each input it is given. The object it sits on is on the car
// layer 13, its box collider tagged "Car"; the track layer below it is 12.
class FakeDrivenCar : public platform::engine::ScriptBehaviour, public IDrivenCar {
public:
    static constexpr int TrackLayer = 12;
    static constexpr int CarLayer = 13;

    struct Input {
        float thrust;
        float steeringAngle;
        float breakIntensity;
    };

    FakeDrivenCar(std::shared_ptr<platform::engine::PhysicsScene> scene, std::shared_ptr<const RaceLineTracker::Points> center,
                  std::shared_ptr<const RaceLineTracker::Points> ideal)
        : rb(Vector3::Zero(), Quaternion::Identity(), 1000.0f, {2.0f, 1.0f, 4.0f}),
          currentInfo(CarPhysics::GetMockCarInfo()),
          baseInfo(CarPhysics::GetMockCarInfo()),
          _scene(std::move(scene)),
          _center(center, Vector3::Zero(), true),
          _ideal(ideal ? ideal : center, Vector3::Zero(), true),
          _collider(_scene->CreateBox({0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 4.0f})) {
        _collider.SetTag("Car");
        _collider.SetLayer(CarLayer);
        _collider.SetDynamic(true);
    }
    ~FakeDrivenCar() override { _scene->Destroy(_collider); }

    // A car object with the fake on it.
    static FakeDrivenCar& Create(std::shared_ptr<platform::engine::PhysicsScene> scene,
                                 std::shared_ptr<const RaceLineTracker::Points> center,
                                 std::shared_ptr<const RaceLineTracker::Points> ideal = nullptr) {
        auto* object = platform::engine::Entity::Create("Car");
        object->SetLayer(CarLayer);
        return *object->AddComponent<FakeDrivenCar>(std::move(scene), std::move(center), std::move(ideal));
    }

    // Places the car with a heading in degrees (0 along +z, 90 along +x), moves its trackers
    // there and gives it that forward speed along its heading.
    void Place(Vector3 position, float yawDegrees, float forwardSpeed = 0.0f) {
        const Quaternion rotation = Quaternion::Euler(0.0f, yawDegrees, 0.0f);
        transform()->SetPosition(position);
        transform()->SetRotation(rotation);
        _collider.SetPose(position, rotation);
        _center.Reset(position);
        _center.Compute(position);
        _ideal.Reset(position);
        _ideal.Compute(position);
        SetSpeed(forwardSpeed);
    }
    void SetSpeed(float forwardSpeed) {
        speed = forwardSpeed;
        rb.forwardSpeed = forwardSpeed;
        rb.velocity = transform()->forward() * forwardSpeed;
    }

    void SetInput(float thrust, float steeringAngle, float breakIntensity) override {
        inputs.push_back({thrust, steeringAngle, breakIntensity});
    }
    float Speed() const override { return speed; }
    const RigidBody& Rb() const override { return rb; }
    const CarInfo& CurrentCarInfo() const override { return currentInfo; }
    const CarInfo& BaseCarInfo() const override { return baseInfo; }
    RaceLineTracker& CenterTrack() override { return _center; }
    RaceLineTracker& IdealTrack() override { return _ideal; }
    const platform::engine::Transform& Transform() const override { return *transform(); }
    bool IsOnTarmac() const override { return onTarmac; }
    bool IsDrifting() const override { return drifting; }
    float IdealSpeed(float radius) const override {
        if (idealSpeed) return idealSpeed(radius);
        return std::isinf(radius) ? currentInfo.TopSpeed() : std::sqrt(currentInfo.DynamicFriction() * radius);
    }
    float MinDistToDesiredSpeedBraking(float desiredSpeed) const override {
        if (brakingDistance) return brakingDistance(desiredSpeed);
        const float deceleration = 8.0f;
        return (speed * speed - desiredSpeed * desiredSpeed) / (2.0f * deceleration);
    }
    platform::engine::PhysicsScene& Scene() const override { return *_scene; }
    const platform::engine::Collider& BodyCollider() const override { return _collider; }

    const Input& LastInput() const { return inputs.back(); }

    float speed = 0.0f;
    RigidBody rb;
    CarInfo currentInfo;
    CarInfo baseInfo;
    bool onTarmac = true;
    bool drifting = false;
    std::function<float(float)> idealSpeed;
    std::function<float(float)> brakingDistance;
    std::vector<Input> inputs;

private:
    std::shared_ptr<platform::engine::PhysicsScene> _scene;
    RaceLineTracker _center;
    RaceLineTracker _ideal;
    platform::engine::BoxCollider& _collider;
};

}  // namespace torvane::testing
