/*
 * Measures what the car physics costs, first as whole steps and then as the separate scene queries
 * within a step. Track owns the scene, the clock and the cars, and its Step takes one car through
 * stats, dynamics, the ray along its path and the static solver. The pack benchmark works in two
 * phases: once the eight cars have stepped, the dynamic solver runs over their caches, and the
 * next iteration applies what it left there. The clock is moved by the benchmark loops, not by
 * Step.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/containers/FiniteArray.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/UserInput.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/DynamicCollisionSolver.h"
#include "simulation/physics/IPhysicsClock.h"
#include "simulation/physics/SlipStreaming.h"
#include "support/PhysicsTestScene.h"

namespace {

using namespace torvane;
using platform::engine::PhysicsScene;
using platform::engine::QueryTriggerInteraction;
using platform::engine::RaycastHit;

constexpr float DeltaTime = 0.02f;
constexpr float RideHeight = 0.85f;

class Layers : public ILayerAssigner {
public:
    // The query benchmarks below write this layer as the literal mask 1u << 12, so a change here
    // has to be made there too.
    int GetTrackLayer() const override { return 12; }
    int GetCarColliderLayer() const override { return 13; }
};

class Clock : public IPhysicsClock {
public:
    float FixedTime() const override { return time; }
    float time = 0.0f;
};

// The oval of data/test_scenes with its road and wall meshes, and cars built from the race
// car template, stepped as the race car steps them: the step's multiplier sets, the dynamics
// step with its four suspension rays, the continuous-collision ray, the static solver.
class Track {
public:
    Track() {
        PhysicsTestScene::Load("test_scenes/RoadAndWalls.json", scene, layers.GetTrackLayer());
        carTemplate = CarTemplate::Load("CarTemplates/RaceCar.json").value_or(CarTemplate{});
    }

    CarPhysics& AddCar(Vector3 position) {
        // Taken before the push, so the first car gets 1, the second 2 and the eighth 128: a
        // separate bit for each car.
        const int bitId = 1 << static_cast<int>(cars.size());
        // Cars are held by pointer, so the reference returned here stays valid when the vector
        // grows.
        cars.push_back(std::make_unique<CarPhysics>(scene, carTemplate, CarPhysics::GetMockCarInfo(), layers, clock, position,
                                                    Quaternion::Identity(), bitId));
        starts.push_back(position);
        return *cars.back();
    }

    void Step(CarPhysics& car, UserInput& input) {
        const Vector3 start = car.Rb().position;
        // Starting again from the base values keeps the factors applied below from piling up from
        // step to step.
        car.CurrentInfo().SetData(car.BaseInfo());
        car.CurrentInfo().Apply(slipstream);
        car.CurrentInfo().Apply(*input.StatsFactor);
        car.CurrentInfo().Apply(rubberBand);
        if (car.Body().IsGrounded()) {
            car.CurrentInfo().Apply(surface);
            car.CurrentInfo().Apply(surface);
        }
        car.Logic().Step(DeltaTime, input);

        const Vector3 path = car.Rb().position - start;
        // The ray covers just the stretch the car moved in this step, to find a surface it would
        // otherwise have jumped through.
        const int count = scene.Raycast(start, path, hits, path.Magnitude(), LayerMask(layers.GetTrackLayer()),
                                        QueryTriggerInteraction::Ignore, car.Body().Ground());
        if (count > 0) {
            float nearest = hits[0].distance;
            for (int i = 1; i < count; ++i) nearest = std::min(nearest, hits[static_cast<size_t>(i)].distance);
            // Puts the car 0.25 short of the nearest hit, measured along the path. With a path of
            // 0.6 and a hit at 0.4 it moves back 0.45 and ends 0.15 from the start; a hit closer
            // than 0.25 leaves it behind the start.
            car.Rb().position += path.Normalized() * -(path.Magnitude() + 0.25f - nearest);
            car.Body().SyncToRigidBody(car.Rb());
        }

        const CollisionResolution resolution = car.Logic().AggregateStaticCollision(car.Cache());
        car.Cache().SetStaticCollisionResolution(resolution);
        if (!resolution.IsEmpty()) car.Logic().ApplyCollision(resolution);
    }

    // Back to the start of the straight before the curve.
    void ResetIfFar(size_t index) {
        CarPhysics& car = *cars[index];
        if (car.Rb().position.z < 250.0f && car.Rb().position.y > -1.0f) return;
        car.Rb().Reset(starts[index], Quaternion::Identity());
        car.Body().SyncToRigidBody(car.Rb());
    }

    PhysicsScene scene;
    Layers layers;
    Clock clock;
    CarTemplate carTemplate;
    std::vector<std::unique_ptr<CarPhysics>> cars;
    std::vector<Vector3> starts;
    std::array<RaycastHit, 4> hits{};
    PhysicsStatsFactor slipstream{1.05f, 1.05f, 1.05f, 1.05f, 1.05f};
    PhysicsStatsFactor rubberBand{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    PhysicsStatsFactor surface{0.98f, 1.0f, 1.0f, 1.0f, 1.0f};
};

// One car 3 m from the left wall, so that the static solver's sphere always holds road and wall.
void BM_CarStep(benchmark::State& state) {
    Track track;
    CarPhysics& car = track.AddCar({-5.0f, RideHeight, 10.0f});
    UserInput input;
    input.Thrust = 1.0f;
    int step = 0;
    for (auto _ : state) {
        input.SteeringAngle = 2.0f * std::sin(static_cast<float>(step++) * 0.05f);
        track.Step(car, input);
        track.clock.time += DeltaTime;
        track.ResetIfFar(0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CarStep);

// Eight cars in a tight pack: their own steps, then the car-to-car solver, the carried results
// and the slipstream trails, as the race controller runs one physics step.
void BM_EightCarsPhysicsStep(benchmark::State& state) {
    Track track;
    FiniteArray<CarLogicCache*> set(DynamicCollisionSolver::MaxCars);
    std::vector<UserInput> inputs(8);
    std::vector<SlipStreaming> trails;
    for (int i = 0; i < 8; ++i) {
        CarPhysics& car = track.AddCar({-4.5f + 2.9f * static_cast<float>(i % 4), RideHeight, 10.0f + 4.5f * static_cast<float>(i / 4)});
        set.Add(&car.Cache());
        trails.emplace_back(true, 1.0f, 8.0f, 1.0f, 10.0f);
        inputs[static_cast<size_t>(i)].Thrust = 1.0f;
    }
    DynamicCollisionSolver solver(track.scene, track.layers);
    int step = 0;
    float slipstream = 0.0f;
    long contacts = 0;
    for (auto& car : track.cars) car->Cache().OnDynamicCollisionEnter.Subscribe([&](CollisionInfo) { ++contacts; });
    for (auto _ : state) {
        for (size_t i = 0; i < 8; ++i) {
            CarPhysics& car = *track.cars[i];
            // Copied before the reset below, this is what the dynamic solver left at the end of
            // the previous iteration. The reset keeps it from being applied twice.
            const CollisionResolution carried = car.Cache().GetCollisionResolution();
            car.Rb().position += carried.PositionCorrection;
            car.Rb().velocity += carried.LinearVelocityChange;
            car.Rb().angularVelocity += carried.AngularVelocityChange;
            car.Cache().ResetCollisionResolution();
            // The phase offset i makes the cars weave out of step with each other, and the last
            // term steers against the sideways drift: at x = 10 it adds -3.
            inputs[i].SteeringAngle =
                15.0f * std::sin(static_cast<float>(step) * 0.05f + static_cast<float>(i)) - 0.3f * car.Rb().position.x;
            track.Step(car, inputs[i]);
            const Vector3 v = car.Rb().velocity;
            const Vector3 unit = v.Normalized();
            // The third argument is the heading turned a quarter turn about the vertical: (0, 0,
            // 1) becomes (1, 0, 0).
            trails[i].UpdateSlipstreaming(DeltaTime, car.Rb().position, {unit.z, unit.y, -unit.x}, v.Magnitude());
        }
        solver.AggregateCollisionsResolution(set);
        for (size_t i = 0; i < 8; ++i) {
            for (size_t j = 0; j < 8; ++j) {
                // A car skips its own trail, which leaves 8 * 7 = 56 lookups per iteration. The
                // sum is not fed back to the cars.
                if (i != j) slipstream += trails[j].GetFactor(trails[j].GetClosestBlock(track.cars[i]->Rb().position));
            }
        }
        track.clock.time += DeltaTime;
        // 400 steps are 8 simulated seconds. The cars go back together, so the pack re-forms with
        // its starting gaps.
        if (++step % 400 == 0) {
            for (size_t i = 0; i < 8; ++i) {
                track.cars[i]->Rb().Reset(track.starts[i], Quaternion::Identity());
                track.cars[i]->Body().SyncToRigidBody(track.cars[i]->Rb());
            }
        }
    }
    benchmark::DoNotOptimize(slipstream);
    // Both cars of a touching pair count the contact, hence the halving: 400 events over 100
    // iterations give 2 per step.
    state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()) / 2.0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EightCarsPhysicsStep);

// Where one car step's time goes: its scene queries one by one, from a car on the road.
class QueryFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override {
        track = std::make_unique<Track>();
        car = &track->AddCar({-5.0f, RideHeight, 100.0f});
        UserInput idle;
        // 50 steps of 0.02 s without input give the car one second to settle before the queries
        // are timed.
        for (int i = 0; i < 50; ++i) track->Step(*car, idle);
    }
    void TearDown(benchmark::State&) override { track.reset(); }

    std::unique_ptr<Track> track;
    CarPhysics* car = nullptr;
    std::array<RaycastHit, 4> hits{};
    std::array<platform::engine::Collider*, 32> colliders{};
};

BENCHMARK_F(QueryFixture, SuspensionRay)(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(car->Body().FrontLeftSuspension().GetSuspensionForce(car->Body().up()));
    }
}

BENCHMARK_F(QueryFixture, ContinuousRay)(benchmark::State& state) {
    const Vector3 start = car->Rb().position;
    for (auto _ : state) {
        // The direction is about 0.608 long, just within the 0.61 range: the path of one step at
        // roughly 30 m/s.
        benchmark::DoNotOptimize(track->scene.Raycast(start, {0.1f, -0.01f, 0.6f}, hits, 0.61f, 1u << 12, QueryTriggerInteraction::Ignore));
    }
}

BENCHMARK_F(QueryFixture, StaticSolverSphereOverlap)(benchmark::State& state) {
    const Vector3 center = car->Body().CenterOfMass();
    for (auto _ : state) benchmark::DoNotOptimize(track->scene.OverlapSphere(center, 5.0f, colliders, 1u << 12));
}

// The solver's own form: colliders kept around the sphere, the wheels' kept triangles tried first.
BENCHMARK_F(QueryFixture, StaticSolverSphereOverlapKept)(benchmark::State& state) {
    const Vector3 center = car->Body().CenterOfMass();
    // Lives outside the loop, so what one query keeps is there for the next; a fresh one per
    // iteration would measure the unfilled case.
    PhysicsScene::SphereCandidates around;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track->scene.OverlapSphere(center, 5.0f, colliders, 1u << 12, QueryTriggerInteraction::UseGlobal, around,
                                                            car->Body().Ground()));
    }
}

BENCHMARK_F(QueryFixture, StaticSolve)(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(car->Logic().AggregateStaticCollision(car->Cache()));
}

BENCHMARK_F(QueryFixture, DynamicsStepOnly)(benchmark::State& state) {
    UserInput input;
    input.Thrust = 1.0f;
    for (auto _ : state) {
        car->Logic().Step(DeltaTime, input);
        // Without this the car would drive off under thrust and later iterations would run
        // elsewhere. The reset is part of the measured time.
        car->Rb().Reset({-5.0f, RideHeight, 100.0f}, Quaternion::Identity());
    }
}

}  // namespace
