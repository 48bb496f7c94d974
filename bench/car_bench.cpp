#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/car/CarFactory.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/car/PlayerCarController.h"
#include "simulation/physics/RigidBody.h"
#include "support/CarRig.h"
#include "support/PhysicsTestScene.h"

namespace {

using namespace torvane;

using testing::FixedLayers;

// A client's end of a race on flat ground: its scene, its factory and the cars it made.
struct ClientEnd {
    ClientEnd() {
        PhysicsTestScene::AddBox(scene, {0.0f, -0.5f, 0.0f}, Vector3::Zero(), {20000.0f, 1.0f, 20000.0f}, "Road", layers.GetTrackLayer());
    }

    PlayerCarController& Add(NetworkData network, bool ignoresCars, Vector3 position) {
        const int bit = 1 << (created++ % 32);
        ICar* car = factory.CreateICar(bit, testing::TestCarTemplate(), nullptr, position, Quaternion::Identity(), network,
                                       PhysicsData{ignoresCars}, testing::TestDeck());
        return static_cast<PlayerCarController&>(*car);
    }

    // A remote car with its follower.
    PlayerCarController& AddRemote(Vector3 position) {
        PlayerCarController& remote = Add({false, false, false}, true, position);
        PlayerCarController& follower = Add({false, false, false}, false, position);
        follower.SetIsFollower(true);
        remote.SetFollower(&follower);
        return remote;
    }

    platform::engine::PhysicsScene scene;
    FixedLayers layers;
    CarFactory factory{layers, nullptr, testing::TestSlipStreaming(), scene};
    int created = 0;
};

// A remote car's state: driving at 20 m/s, stamped age seconds ago.
CarState DrivingState(uint32_t tick, Vector3 groundPosition, float age) {
    CarState state;
    state.Tick = tick;
    state.Position = groundPosition + Vector3(0.0f, 0.85f, 0.0f);
    state.Velocity = {0.0f, 0.0f, 20.0f};
    state.Thrust = 1.0f;
    state.SteeringAngle = 5.0f;
    state.Timestamp = NetworkClock::Time() - age;
    return state;
}

// One remote car forced to a fresh state and run forward by its full 0.8 s (40 steps and the
// step of the physics step), with its follower's step.
void BM_ExtrapolateRemoteCarOverEightTenths(benchmark::State& state) {
    ClientEnd end;
    PlayerCarController& remote = end.AddRemote(Vector3::Zero());
    uint32_t tick = 0;
    for (auto _ : state) {
        remote.ClientReceiveState(DrivingState(++tick, Vector3::Zero(), 0.8f));
        benchmark::DoNotOptimize(remote.UpdatePhysicsClient());
    }
}
BENCHMARK(BM_ExtrapolateRemoteCarOverEightTenths)->Unit(benchmark::kMicrosecond);

// The local car finds the server's state of its oldest buffered tick off by half a metre and
// replays the fifteen pairs after it before it predicts the current tick.
void BM_ReconciliationReplayOfFifteenSteps(benchmark::State& state) {
    ClientEnd end;
    PlayerCarController& car = end.Add({false, true, true}, false, Vector3::Zero());
    for (int i = 0; i < 60; ++i) {
        car.SetInput(1.0f, 0.0f, 0.0f);
        car.UpdatePhysicsClient();
    }
    for (auto _ : state) {
        state.PauseTiming();
        car.InputBuffer().clear();
        while (car.InputStates().Count() < 16) {
            car.SetInput(1.0f, 3.0f, 0.0f);
            car.UpdatePhysicsClient();
        }
        const ReconciliationBuffer& pairs = car.InputStates();
        CarState server = pairs[pairs.Count() - 16].State.Clone();
        server.Position += Vector3(0.5f, 0.0f, 0.0f);
        car.ClientReceiveState(server);
        state.ResumeTiming();
        car.SetInput(1.0f, 3.0f, 0.0f);
        benchmark::DoNotOptimize(car.UpdatePhysicsClient());
    }
}
BENCHMARK(BM_ReconciliationReplayOfFifteenSteps)->Unit(benchmark::kMicrosecond);

// A client's physics step in a race of eight: the local car predicts, seven remote cars
// extrapolate and move their followers. Every fifth step a game state arrives: the local car
// reconciles fifteen steps and every remote car is run forward from a state 0.2 s old.
// Argument 0 times every step; 1 only the steps in which a state arrives.
void BM_ClientStepOfEightCars(benchmark::State& state) {
    const bool arrivalsOnly = state.range(0) == 1;
    ClientEnd end;
    PlayerCarController& local = end.Add({false, true, true}, false, Vector3::Zero());
    std::vector<PlayerCarController*> remotes;
    for (int i = 0; i < 7; ++i) remotes.push_back(&end.AddRemote({6.0f * static_cast<float>(i + 1), 0.0f, 0.0f}));
    uint32_t serverTick = 0;
    int step = 0;
    for (auto _ : state) {
        if (arrivalsOnly) {
            state.PauseTiming();
            while ((step + 1) % 5 != 0) {
                ++step;
                local.SetInput(1.0f, 5.0f * std::sin(static_cast<float>(step) * 0.05f), 0.0f);
                local.UpdatePhysicsClient();
                for (PlayerCarController* remote : remotes) remote->UpdatePhysicsClient();
            }
            state.ResumeTiming();
        }
        if (++step % 5 == 0) {
            ++serverTick;
            for (std::size_t i = 0; i < remotes.size(); ++i) {
                const float x = 6.0f * static_cast<float>(i + 1);
                remotes[i]->ClientReceiveState(DrivingState(serverTick, {x, 0.0f, remotes[i]->Rb().position.z}, 0.2f));
            }
            const ReconciliationBuffer& pairs = local.InputStates();
            if (pairs.Count() >= 16) {
                CarState server = pairs[pairs.Count() - 16].State.Clone();
                server.Position += Vector3(0.3f, 0.0f, 0.0f);
                local.ClientReceiveState(server);
            }
            local.InputBuffer().clear();
        }
        local.SetInput(1.0f, 5.0f * std::sin(static_cast<float>(step) * 0.05f), 0.0f);
        local.UpdatePhysicsClient();
        for (PlayerCarController* remote : remotes) remote->UpdatePhysicsClient();
    }
}
BENCHMARK(BM_ClientStepOfEightCars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
