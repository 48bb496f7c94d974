#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driving/bots/StateMachineBotHandler.h"
#include "foundation/containers/FiniteArray.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/MainLoop.h"
#include "simulation/car/RaceCarState.h"
#include "simulation/physics/DynamicCollisionSolver.h"
#include "simulation/track/TrackBuilder.h"
#include "support/FakeDrivenCar.h"
#include "support/PhysicsDrivenCar.h"

namespace torvane::testing {

// A headless race of state-machine bots on a shipped track: each engine frame runs one fixed
// step, in which the bots set their cars' inputs (their fixed-step routine), then the race steps
// every car's physics in grid order, solves the car-to-car contacts, moves the trackers on and
// counts laps, as the race controller does.
class BotRace {
public:
    static constexpr float DeltaTime = 0.02f;

    class Layers : public ILayerAssigner {
    public:
        int GetTrackLayer() const override { return FakeDrivenCar::TrackLayer; }
        int GetCarColliderLayer() const override { return FakeDrivenCar::CarLayer; }
    };

    struct Racer {
        PhysicsDrivenCar* car = nullptr;
        StateMachineBotHandler* handler = nullptr;
        std::shared_ptr<RaceCarState> record = std::make_shared<RaceCarState>();
        float difficulty = 1.0f;
        std::optional<float> finishTime;
        int reverseSteps = 0;
        // Before the finish: steps spent farther from the centre line than the road is wide, and
        // the farthest it got from the line.
        int offRoadSteps = 0;
        float farthestOffLine = 0.0f;
        // Car-to-car contacts the solver reported for this car.
        int contacts = 0;
    };

    // Loads the track and its colliders; a failure leaves Loaded() false with the reason in error.
    explicit BotRace(const UniqueId& trackId, int laps = 3) : _laps(laps), _solver(_scene, _layers), _set(DynamicCollisionSolver::MaxCars) {
        TrackBuilder::Result result = TrackBuilder::Load(trackId);
        if (!result) {
            error = result.error;
            return;
        }
        _track = std::move(result.track);
        offRoadDistance = _track->sections.front().halfWidth + _track->definition.road.kerbWidth;
        _controller = platform::engine::Entity::Create("Track")->AddComponent<TrackController>();
        _controller->Setup(_track);
        for (const TrackColliderData& data : _track->colliders) {
            platform::engine::Collider* collider = _scene.CreateMesh(data.mesh);
            if (collider == nullptr) continue;
            collider->SetTag(data.tag);
            collider->SetLayer(_layers.GetTrackLayer());
        }
        const auto carTemplate = CarTemplate::Load("CarTemplates/RaceCar.json");
        if (!carTemplate) {
            error = "no car template";
            _track.reset();
            return;
        }
        _template = *carTemplate;
        racers.reserve(DynamicCollisionSolver::MaxCars);
        _hook = platform::engine::MainLoop::physicsStep().Subscribe([this] { PhysicsStep(); });
    }
    // The cars go with the world, before the scene they stand in.
    ~BotRace() {
        platform::engine::MainLoop::physicsStep().Unsubscribe(_hook);
        platform::engine::World::Reset();
    }
    BotRace(const BotRace&) = delete;
    BotRace& operator=(const BotRace&) = delete;

    bool Loaded() const { return _track != nullptr; }
    const BuiltTrack& Track() const { return *_track; }
    const TrackController& Controller() const { return *_controller; }
    bool IsCircuit() const { return Controller().IsCircuit(); }
    int Laps() const { return IsCircuit() ? _laps : 1; }

    // A bot of the given difficulty on a pose of its own (the next spawn slot when none).
    Racer& AddBot(float difficulty, std::optional<TrackPose> pose = std::nullopt, CarInfo parameters = CarPhysics::GetMockCarInfo()) {
        const int index = static_cast<int>(racers.size());
        const TrackPose place = pose ? *pose : SpawnSlot(index);
        auto* object = platform::engine::Entity::Create("Bot " + std::to_string(index));
        object->SetLayer(_layers.GetCarColliderLayer());
        Racer racer;
        racer.difficulty = difficulty;
        racer.car = object->AddComponent<PhysicsDrivenCar>(_scene, _template, parameters, _layers, Controller(), place.position,
                                                           place.rotation, 1 << index);
        racer.handler = object->AddComponent<StateMachineBotHandler>();
        racer.handler->Setup(BotBehaviourConfig::Lerp(difficulty));
        racer.handler->SetNumberOfLaps(Laps());
        racer.handler->SetRaceCarState(racer.record);
        racer.record->isBot = true;
        racer.record->clientId = static_cast<std::int16_t>(index);
        racer.car->Physics().Cache().OnDynamicCollisionEnter.Subscribe([this, index](CollisionInfo) {
            ++collisionCount;
            ++racers[static_cast<std::size_t>(index)].contacts;
        });
        racers.push_back(std::move(racer));
        _set.Add(&racers.back().car->Physics().Cache());
        return racers.back();
    }

    TrackPose SpawnSlot(int index) const {
        const auto& slot = Controller().SpawnSlots()[static_cast<std::size_t>(index)];
        return {slot->position(), slot->rotation()};
    }

    // Every handler enabled with its place in the table as its start delay.
    void Start() {
        for (std::size_t i = 0; i < racers.size(); ++i) {
            racers[i].handler->Enabled = true;
            racers[i].handler->Delay = static_cast<int>(i);
        }
    }

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) platform::engine::MainLoop::RunFrame(DeltaTime);
    }

    // Runs until every bot has finished or the time is up; answers whether all finished.
    bool RunToFinish(float seconds) {
        const int steps = static_cast<int>(seconds / DeltaTime);
        for (int i = 0; i < steps && !AllFinished(); ++i) Step();
        return AllFinished();
    }

    bool AllFinished() const {
        for (const Racer& racer : racers) {
            if (!racer.finishTime) return false;
        }
        return !racers.empty();
    }

    // Metres from the car's ground position to the centre line, on the ground.
    static float DistanceToCenterLine(PhysicsDrivenCar& car) {
        const Vector3 ground = car.Physics().Body().GroundPosition();
        const Vector3 offset = car.CenterTrack().CurrentPoint().Point - ground;
        return Vector2(offset.x, offset.z).Magnitude();
    }

    float raceTime = 0.0f;
    std::vector<Racer> racers;
    int collisionCount = 0;
    std::string error;
    // The road's half width plus its kerb, beyond which a car is off the road.
    float offRoadDistance = 0.0f;

private:
    void PhysicsStep() {
        for (Racer& racer : racers) racer.car->Step(DeltaTime);
        _solver.AggregateCollisionsResolution(_set);
        raceTime += DeltaTime;
        for (Racer& racer : racers) {
            racer.car->Track();
            RaceCarState& record = *racer.record;
            if (racer.car->CenterTrack().CheckLapped() && !racer.finishTime) {
                record.lap = IsCircuit() ? record.lap + 1 : Laps();
                if (record.lap >= Laps()) {
                    record.finished = true;
                    racer.finishTime = raceTime;
                }
            }
            record.raceProgress = racer.car->CenterTrack().Percentage() + static_cast<float>(record.lap);
            if (racer.finishTime) continue;
            if (racer.handler->CanReverse()) ++racer.reverseSteps;
            if (DistanceToCenterLine(*racer.car) > offRoadDistance) ++racer.offRoadSteps;
            racer.farthestOffLine = std::max(racer.farthestOffLine, DistanceToCenterLine(*racer.car));
        }
    }

    FreshWorldScope _world;
    int _laps;
    Layers _layers;
    platform::engine::PhysicsScene _scene;
    std::shared_ptr<const BuiltTrack> _track;
    TrackController* _controller = nullptr;
    CarTemplate _template;
    DynamicCollisionSolver _solver;
    FiniteArray<CarLogicCache*> _set;
    platform::engine::Event<>::Subscription _hook = 0;
};

}  // namespace torvane::testing
