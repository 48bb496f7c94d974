#pragma once

#include <cmath>
#include <vector>

#include "foundation/containers/FiniteArray.h"
#include "simulation/physics/DynamicCollisionSolver.h"
#include "simulation/physics/SlipStreaming.h"
#include "support/CarRig.h"

namespace torvane::testing {

// Eight cars on the road-and-walls oval, driven by a fixed script of throttle, steering and
// brake: every part of the car step runs (suspension rays, continuous ray, static solver,
// reversing checks), and the cars bump into each other and into the walls. Each physics step
// carries the car-to-car result into the next one, lays the slipstream trails and asks every
// car for its factor in every other trail, as a race does.
class RaceScenario {
public:
    static constexpr int Cars = 8;

    RaceScenario() : solver(rig.scene, rig.layers), set(DynamicCollisionSolver::MaxCars) {
        PhysicsTestScene::Load("test_scenes/RoadAndWalls.json", rig.scene, rig.layers.GetTrackLayer());
        for (int i = 0; i < Cars; ++i) {
            const float x = -4.5f + 3.0f * static_cast<float>(i % 4);
            const float z = 20.0f + 5.0f * static_cast<float>(i / 4);
            rig.AddCar({x, CarRig::RideHeight, z});
            trails.emplace_back(true, 1.0f, 8.0f, 1.0f, 10.0f);
            inputs.emplace_back();
        }
        for (auto& car : rig.cars) set.Add(&car->Cache());
    }

    void Step(int step) {
        for (int i = 0; i < Cars; ++i) {
            CarPhysics& car = *rig.cars[static_cast<size_t>(i)];
            UserInput& input = inputs[static_cast<size_t>(i)];
            const float phase = static_cast<float>(step) * 0.05f + static_cast<float>(i);
            input.Thrust = (step / 150 + i) % 5 == 4 ? 0.0f : 1.0f;
            input.BrakeIntensity = (step / 150 + i) % 5 == 4 ? 1.0f : 0.0f;
            input.SteeringAngle = 20.0f * std::sin(phase) - 0.2f * car.Rb().position.x;
            const CollisionResolution carried = car.Cache().GetCollisionResolution();
            car.Rb().position += carried.PositionCorrection;
            car.Rb().velocity += carried.LinearVelocityChange;
            car.Rb().angularVelocity += carried.AngularVelocityChange;
            car.Cache().ResetCollisionResolution();
            rig.Step(car, input);
            const Vector3 v = car.Rb().velocity;
            const Vector3 unit = v.Normalized();
            trails[static_cast<size_t>(i)].UpdateSlipstreaming(CarRig::DeltaTime, car.Rb().position, {unit.z, unit.y, -unit.x},
                                                               v.Magnitude());
        }
        solver.AggregateCollisionsResolution(set);
        slipstream = 0.0f;
        for (int i = 0; i < Cars; ++i) {
            for (int j = 0; j < Cars; ++j) {
                if (i == j) continue;
                const SlipStreaming& trail = trails[static_cast<size_t>(j)];
                slipstream += trail.GetFactor(trail.GetClosestBlock(rig.cars[static_cast<size_t>(i)]->Rb().position));
            }
        }
        rig.scene.UpdateTriggers();
        rig.clock.time += CarRig::DeltaTime;
    }

    CarRig rig;
    DynamicCollisionSolver solver;
    FiniteArray<CarLogicCache*> set;
    std::vector<SlipStreaming> trails;
    std::vector<UserInput> inputs;
    float slipstream = 0.0f;
};

}  // namespace torvane::testing
