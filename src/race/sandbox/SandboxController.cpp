/*
 * Runs a sandbox of bot-driven cars on one track. Configure stores the track and cars and must
 * come before Start, whose routine builds the physics scene, waits a frame, loads the track and
 * spawns the cars. FixedUpdate does nothing until that routine sets _ready; from then on it steps
 * the cars and resolves their collisions. Cars and visuals are kept in separate maps under the
 * same id, which is the car's index in the configured list. A car that cannot be created is logged
 * and left out while the others carry on.
 */
#include "race/sandbox/SandboxController.h"

#include "config/database/ConfigDatabase.h"
#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "race/ICarVisual.h"
#include "race/PlayerDeck.h"
#include "race/layers/ClientLayerAssigner.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/CarTemplate.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Object;
using platform::engine::Routine;

bool SandboxController::Configure(std::shared_ptr<const ConfigDatabase> config, std::shared_ptr<const TrackData> trackData,
                                  std::vector<SandboxCar> cars, std::string& error) {
    // Checked before anything is stored, so a rejected list leaves the earlier configuration as it
    // was.
    if (cars.size() > static_cast<std::size_t>(MaxCars)) {
        error = "the sandbox takes at most " + std::to_string(MaxCars) + " cars; " + std::to_string(cars.size()) + " are configured";
        Logger::LogError("[Sandbox] {0}", error);
        return false;
    }
    _config = std::move(config);
    _trackData = std::move(trackData);
    _cars = std::move(cars);
    return true;
}

void SandboxController::Start() { StartRoutine(StartUp()); }

// A coroutine that runs across frames. Both early exits below leave _ready false, so a failed
// start gives an idle sandbox rather than a half-built one that FixedUpdate would step.
Routine SandboxController::StartUp() {
    _layerAssigner = std::make_shared<ClientLayerAssigner>();
    _slipStreaming = GameData::SlipStreamingConfig();
    _scene = std::make_shared<platform::engine::PhysicsScene>();
    // The solver is built from the scene and the layer assigner, so both must exist first.
    _dynamicCollisionSolver = std::make_unique<DynamicCollisionSolver>(*_scene, *_layerAssigner);
    _allCars.Clear();
    Object::KeepAcrossSceneLoads(entity());
    // The track stands ready on the next frame, as a scene load would.
    co_await platform::engine::NextFrame();
    if (!_trackData) {
        Logger::LogError("[Sandbox] No track is configured");
        co_return;
    }
    std::string error;
    _track = RaceTrack::Load(*_trackData, transform(), *_scene, *_layerAssigner, error);
    if (!_track) {
        Logger::LogError("[Sandbox] Track {0}: {1}", _trackData->TrackTitle(), error);
        co_return;
    }
    _trackController = _track->Controller;
    // Has to wait for the track, since the spawner takes its controller.
    _spawner.emplace(*_layerAssigner, _trackController, _slipStreaming, *_scene);
    transform()->SetPosition(Vector3::Zero());
    _scenesLoaded = true;
    SpawnConfiguredCars();
    // Set last, after spawning, so physics steps begin with the full set of cars. It is set even
    // when some cars were left out.
    _ready = true;
}

void SandboxController::SpawnConfiguredCars() {
    const BotBehaviourConfig behaviour = BotBehaviourConfig::Default();
    for (int i = 0; i < static_cast<int>(_cars.size()); ++i) {
        const SandboxCar& car = _cars[static_cast<std::size_t>(i)];
        std::vector<AbilityData::Item> abilities;
        for (const auto& [id, ability] : _config->Abilities()) {
            // Takes the first three abilities in the configuration's own order, or fewer if it
            // holds fewer. Every car gets the same ones.
            if (abilities.size() == 3) break;
            abilities.emplace_back(ability, 0);
        }
        // The sandbox car names no steering system, so the first configured one is used, or null
        // when there is none.
        std::shared_ptr<const CarSteeringSystemData> steering =
            _config->CarSteeringSystems().Count() > 0 ? _config->CarSteeringSystems().begin()->second : nullptr;
        std::shared_ptr<const PlayerDeck> deck;
        try {
            deck = PlayerDeck::Build(car.carData, car.carEngineData, car.carIntakeData, car.carBrakingSystemData, car.carGearboxData,
                                     steering, car.carSuspensionData, std::move(abilities), 1);
        } catch (const std::exception& error) {
            Logger::LogError("[Sandbox] Car {0} could not be created: {1}; it is left out", i, error.what());
            continue;
        }
        // The index serves as both spawn slot and id, so a skipped car leaves a gap instead of
        // shifting the rest. Only car 0 takes the camera focus; if it is left out, no other car
        // inherits it.
        AddBotCar(std::move(deck), behaviour, i, i == 0, static_cast<std::int16_t>(i));
    }
}

void SandboxController::AddBotCar(std::shared_ptr<const PlayerDeck> deck, const BotBehaviourConfig& config, int spawnSlot, bool cameraFocus,
                                  std::int16_t id) {
    const platform::engine::Transform* slot = _spawner->SpawnSlot(spawnSlot);
    if (slot == nullptr) {
        Logger::LogError("[Sandbox] The track has no spawn slot {0}", spawnSlot);
        return;
    }
    // Loaded on the first call and shared by later ones. A failed load is remembered too, so every
    // later call returns here without trying again.
    static const std::optional<CarTemplate> carTemplate = CarTemplate::Load("CarTemplates/RaceCar.json");
    if (!carTemplate) return;
    // Created before the spawn so that the catch block can use it to destroy whatever this attempt
    // added.
    const CarCreationUndo undo(transform());
    try {
        ICar* car = _spawner->Spawn(CarSpawner::Tag::Car, *carTemplate, transform(), *slot, NetworkData{false, true, false},
                                    PhysicsData{false}, deck->Deck);
        auto* bot = car->entity()->AddComponent<ArcadeBotHandler>();
        bot->Setup(config);
        bot->Enabled = true;
        // Registered before the visual is made, so an exception from the visual setup must also
        // take the id out again, as the catch block does; otherwise FixedUpdate would step a
        // destroyed car.
        _allCars.Set(id, car);
        SpawnAndConfigureCarVisual(*car, deck->Car.get(), cameraFocus, id);
        // Moved only now, because the spawn and the visual setup above still read from the deck.
        _decks.push_back(std::move(deck));
    } catch (const std::exception& error) {
        Logger::LogError("[Sandbox] Car {0} could not be created: {1}; it is left out", id, error.what());
        _allCars.Remove(id);
        undo.DestroyNewObjects();
    }
}

// The visual is optional: with no car data, no registered visual component or no template for the
// car, it returns quietly and the car drives without one.
void SandboxController::SpawnAndConfigureCarVisual(ICar& car, const CarData* carData, bool localPlayer, std::int16_t id) {
    if (carData == nullptr || !platform::engine::ComponentRegistry::IsRegistered(ICarVisual::TypeName)) return;
    const auto visualTemplate = CarSpawner::VisualTemplateFor(*carData);
    if (!visualTemplate) return;
    platform::engine::Entity* object = Object::Instantiate(*visualTemplate, transform());
    auto* visual = object->GetComponent<ICarVisual>();
    // An instance without the visual component is of no use here, so it is destroyed at once
    // instead of staying under the sandbox's transform.
    if (visual == nullptr) {
        Object::DestroyImmediate(object);
        return;
    }
    visual->Init(car, _trackController->GetSurfaceData(), localPlayer, _cameraController);
    _visuals.Set(id, visual);
}

ICarVisual* SandboxController::Visual(std::int16_t id) const {
    // An id without a visual gives null, and so does a stored handle whose Get returns null.
    const auto* found = _visuals.Find(id);
    return found ? found->Get() : nullptr;
}

void SandboxController::FixedUpdate() {
    if (!_ready) return;
    for (auto& [id, car] : _allCars) {
        car->UpdatePhysicsClient();
        // Read after the physics update, so both race-line trackers work from the position reached
        // in this step. A car may lack either tracker.
        const Vector3 ground = car->Body().GroundPosition();
        if (RaceLineTracker* centre = car->CenterTrack()) centre->Compute(ground);
        if (RaceLineTracker* ideal = car->IdealTrack()) ideal->Compute(ground);
    }
    // A second pass, so that every car has moved before any collision is resolved; in a single
    // loop, early cars would be tested against others still at their old positions.
    for (auto& [id, car] : _allCars) {
        // A car with a follower collides through the follower instead of itself. The follower may
        // be null, in which case nothing is added for that car.
        ICar* colliding = car->HasFollower() ? car->Follower().Get() : car;
        if (colliding != nullptr && !colliding->IgnoreCarToCarCollision()) _collidableCars.Add(&colliding->LogicCache());
    }
    _dynamicCollisionSolver->AggregateCollisionsResolution(_collidableCars);
    // The list holds pointers for this step only. Left uncleared, it would carry old entries into
    // the next step, including those of cars since destroyed.
    _collidableCars.Clear();
}

void SandboxController::OnDestroy() {
    for (auto& [id, car] : _allCars) {
        // A car may already be gone by now, so only living ones are destroyed; the visuals below
        // get the same check through their handles.
        if (car != nullptr && car->IsAlive()) Object::DestroyImmediate(car->entity());
    }
    _allCars.Clear();
    for (auto& [id, visual] : _visuals) {
        if (ICarVisual* alive = visual.Get()) Object::DestroyImmediate(alive->entity());
    }
    _visuals.Clear();
}

}  // namespace torvane
