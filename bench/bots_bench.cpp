#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "driving/bots/StateMachineBotHandler.h"
#include "foundation/containers/FiniteArray.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "simulation/physics/DynamicCollisionSolver.h"
#include "simulation/track/TrackBuilder.h"
#include "support/CarRig.h"
#include "support/PhysicsDrivenCar.h"

namespace {

using namespace torvane;

// Eight bots on the Harbour Loop, 20 s into the race: spread along the track, some in curves,
// some side by side. The benchmark then times their AI steps with the world held still.
struct BotField {
    BotField() : solver(scene, layers), set(DynamicCollisionSolver::MaxCars) {
        platform::engine::World::Reset();
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        track = TrackBuilder::Load(UniqueId::Parse("9f071e31-799b-5336-aa79-b7cd55f01fba")).track;
        controller = platform::engine::Entity::Create("Track")->AddComponent<TrackController>();
        controller->Setup(track);
        for (const TrackColliderData& data : track->colliders) {
            platform::engine::Collider* collider = scene.CreateMesh(data.mesh);
            collider->SetTag(data.tag);
            collider->SetLayer(layers.GetTrackLayer());
        }
        const CarTemplate carTemplate = *CarTemplate::Load("CarTemplates/RaceCar.json");
        for (int i = 0; i < 8; ++i) {
            const auto& slot = controller->SpawnSlots()[static_cast<std::size_t>(i)];
            auto* object = platform::engine::Entity::Create("Bot");
            object->SetLayer(layers.GetCarColliderLayer());
            cars[i] = object->AddComponent<testing::PhysicsDrivenCar>(scene, carTemplate, CarPhysics::GetMockCarInfo(), layers, *controller,
                                                                      slot->position(), slot->rotation(), 1 << i);
            handlers[i] = object->AddComponent<StateMachineBotHandler>();
            handlers[i]->Setup(BotBehaviourConfig::Lerp(0.7f + 0.04f * static_cast<float>(i)));
            handlers[i]->Enabled = true;
            set.Add(&cars[i]->Physics().Cache());
        }
        for (int step = 0; step < 1000; ++step) {
            for (auto* handler : handlers) handler->PhysicsStep();
            for (auto* car : cars) car->Step(0.02f);
            solver.AggregateCollisionsResolution(set);
            for (auto* car : cars) car->Track();
        }
    }
    ~BotField() { platform::engine::World::Reset(); }

    testing::FixedLayers layers;
    platform::engine::PhysicsScene scene;
    std::shared_ptr<const BuiltTrack> track;
    TrackController* controller = nullptr;
    std::array<testing::PhysicsDrivenCar*, 8> cars{};
    std::array<StateMachineBotHandler*, 8> handlers{};
    DynamicCollisionSolver solver;
    FiniteArray<CarLogicCache*> set;
};

// One bot AI step of one car: the state machine's transitions, the brake assist's speed cap,
// the three direction pulls with their box overlap, the steering angle, the reverse box and
// the input handed to the car. Each iteration steps all eight bots; the figure is per car.
void BM_BotAIStep(benchmark::State& state) {
    static BotField field;
    for (auto _ : state) {
        for (auto* handler : field.handlers) handler->PhysicsStep();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 8);
    state.counters["ns_per_car"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 8.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BotAIStep);

}  // namespace
