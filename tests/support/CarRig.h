#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "config/game/GameData.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/UserInput.h"
#include "simulation/car/CarDeck.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/IPhysicsClock.h"
#include "support/PhysicsTestScene.h"

namespace torvane::testing {

// The client's layers: the track on 12, the cars on 13.
class FixedLayers : public ILayerAssigner {
public:
    int GetTrackLayer() const override { return 12; }
    int GetCarColliderLayer() const override { return 13; }
};

// A fixed-step clock that tests advance by hand.
class ManualClock : public IPhysicsClock {
public:
    float FixedTime() const override { return time; }
    float time = 0.0f;
};

// The car template of the tests: a 2 x 1 x 4 m box with a wheel at each lower corner.
inline CarTemplate TestCarTemplate() {
    CarTemplate result;
    result.colliderCenter = {0.0f, 0.8f, 0.0f};
    result.colliderSize = {2.0f, 1.0f, 4.0f};
    const auto wheel = [](float x, float z) {
        CarTemplate::Wheel w;
        w.position = {x, 0.3f, z};
        w.damperStrengh = 250000.0f;
        return w;
    };
    result.rearRight = wheel(0.9f, -1.6f);
    result.rearLeft = wheel(-0.9f, -1.6f);
    result.frontRight = wheel(0.9f, 1.6f);
    result.frontLeft = wheel(-0.9f, 1.6f);
    return result;
}

// The deck of the test cars: the physics test parameters, no surface overrides, no abilities.
inline CarDeck TestDeck() {
    CarDeck deck;
    deck.DeckParams.TopSpeed = 38.0f;
    deck.DeckParams.AirDragCoeff = 130.0f;
    deck.DeckParams.DynamicFriction = 15.0f;
    deck.DeckParams.StaticFrictionThreshold = 0.7f;
    deck.DeckParams.BreakConstant = 8000.0f;
    deck.DeckParams.MaxSteerAngle = 25.0f;
    deck.DeckParams.Mass = 1000.0f;
    deck.DeckParams.AxelDistance = 2.2f;
    deck.DeckParams.DriftControl = 1.0f;
    deck.DeckParams.MaxEnergyUnits = 5;
    return deck;
}

inline GameData::SlipStreamingConfig TestSlipStreaming() {
    GameData::SlipStreamingConfig config;
    config._enabled = true;
    config._minWidth = 1.0f;
    config._maxWidth = 8.0f;
    config._lifeTime = 1.0f;
    config._minSpeed = 10.0f;
    config._bonus = 0.2f;
    config._minBonus = 0.05f;
    return config;
}

// A physics scene with cars on it, stepped the way the race car steps its own physics:
// rebuild the current parameters, the car's dynamics step, the continuous-collision ray, then
// the static collision response.
class CarRig {
public:
    static constexpr float DeltaTime = 0.02f;
    // Centre-of-mass height of a car whose wheels rest on ground at y = 0 (the springs a
    // little compressed, so the first steps settle it).
    static constexpr float RideHeight = 0.8f - 0.3f + 0.35f;

    CarRig() = default;

    CarPhysics& AddCar(Vector3 centerOfMass, Quaternion rotation = Quaternion::Identity(),
                       CarInfo parameters = CarPhysics::GetMockCarInfo()) {
        const int bitId = 1 << (static_cast<int>(cars.size()) % 32);
        cars.push_back(std::make_unique<CarPhysics>(scene, TestCarTemplate(), parameters, layers, clock, centerOfMass, rotation, bitId));
        return *cars.back();
    }

    platform::engine::BoxCollider& AddGround(float y = 0.0f) {
        return PhysicsTestScene::AddBox(scene, {0.0f, y - 0.5f, 0.0f}, Vector3::Zero(), {20000.0f, 1.0f, 20000.0f}, "Road",
                                        layers.GetTrackLayer());
    }

    platform::engine::BoxCollider& AddWall(Vector3 position, float yawDegrees, Vector3 size = {20.0f, 2.0f, 0.5f}) {
        return PhysicsTestScene::AddBox(scene, position, {0.0f, yawDegrees, 0.0f}, size, "Wall", layers.GetTrackLayer());
    }

    void Step(CarPhysics& car, UserInput& input, float deltaTime = DeltaTime) {
        const Vector3 start = car.Rb().position;
        car.CurrentInfo().SetData(car.BaseInfo());
        car.Logic().Step(deltaTime, input);
        ContinuousCollision(car, start);
        const CollisionResolution resolution = car.Logic().AggregateStaticCollision(car.Cache());
        car.Cache().SetStaticCollisionResolution(resolution);
        if (!resolution.IsEmpty()) car.Logic().ApplyCollision(resolution);
    }

    // A step whose centre-of-mass path crosses the track ends 0.25 m short of the crossing.
    void ContinuousCollision(CarPhysics& car, Vector3 start) {
        const Vector3 path = car.Rb().position - start;
        const int count = scene.Raycast(start, path, hits, path.Magnitude(), LayerMask(layers.GetTrackLayer()),
                                        platform::engine::QueryTriggerInteraction::Ignore);
        if (count == 0) return;
        float nearest = hits[0].distance;
        for (int i = 1; i < count; ++i) nearest = std::min(nearest, hits[static_cast<size_t>(i)].distance);
        car.Rb().position += path.Normalized() * -(path.Magnitude() + 0.25f - nearest);
        car.Body().SyncToRigidBody(car.Rb());
    }

    // One physics step of every car, then the clock moves on.
    void StepAll(UserInput& input, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            for (auto& car : cars) Step(*car, input);
            clock.time += DeltaTime;
        }
    }

    void Run(CarPhysics& car, UserInput& input, int steps) {
        for (int i = 0; i < steps; ++i) {
            Step(car, input);
            clock.time += DeltaTime;
        }
    }

    platform::engine::PhysicsScene scene;
    FixedLayers layers;
    ManualClock clock;
    std::vector<std::unique_ptr<CarPhysics>> cars;
    std::array<platform::engine::RaycastHit, 4> hits{};
};

}  // namespace torvane::testing
