/*
 * Holds what a race is made of: its track, cars, drivers, records, lap rule, ranking and HUD.
 * Setup comes first and starts the track load; adding a car then makes its record at once and its
 * object in a routine that waits for the track. In a step, BeginStep moves the timers and says
 * whether to go on, and StepRankedRace moves the cars and ranks them. Cars, visuals, input
 * handlers, drivers and records are all keyed by the same client id.
 */
#include "race/ACircuitGameController.h"

#include <cmath>

#include "driving/assists/AssistPreferences.h"
#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "driving/bots/StateMachineBotHandler.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/Prefetch.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/PreferenceStore.h"
#include "race/NullGameCameraController.h"
#include "race/PlayerDeck.h"
#include "race/PreviewCameraTables.h"
#include "race/RaceTrack.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/CarTemplate.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Routine;
using platform::engine::Time;

// A spawn entry of -1 means that no car holds the slot.
ACircuitGameController::ACircuitGameController() : _preferences(std::make_shared<AssistPreferences>()) { _spawns.fill(-1); }

ACircuitGameController::~ACircuitGameController() = default;

void ACircuitGameController::Awake() {
    _currentState = std::make_shared<RaceState>();
    _ranking.Clear();
    // The null camera serves until InitClientAssets finds a real one, so the camera calls here
    // need no null check.
    _cameraController = std::make_shared<NullGameCameraController>();
    CleanHud();
}

void ACircuitGameController::OnDestroy() {
    // The cars' colliders live in this match's scene: take them down while it still exists.
    if (_allCars) {
        for (auto& [id, car] : *_allCars) {
            // The map keeps plain pointers, and a car's object may already have gone with the
            // scene, so each car is asked whether it is alive before it is destroyed.
            if (car != nullptr && car->IsAlive()) Object::DestroyImmediate(car->entity());
        }
        _allCars->Clear();
    }
    // The listener is the track physics object, so the scene must let go of it before the next
    // line frees it.
    if (_scene) _scene->SetTriggerListener(nullptr);
    _trackPhysics.reset();
}

void ACircuitGameController::CleanHud() { _hud.Clean(); }

// Hands the HUD of the given screen to _hud, or an empty set when there are no screens. The pop-up
// subscription is made on the controllers just taken, so each change of HUD needs its own.
IRaceScreens::HudControllers ACircuitGameController::TakeHudOf(GameState state) {
    IRaceScreens::HudControllers hud = _screens ? _screens->GetHud(state) : IRaceScreens::HudControllers{};
    _hud.Take(hud);
    _hud.Common()->OnControlsPopUpClicked().Subscribe([this] { ShowControlsPopUp(); });
    return hud;
}

// Missing preferences become default ones, because ConfigureLocalDependencies dereferences them.
// The screens and the assist settings may stay null: without screens, Setup loads the track at
// once, as on a server.
void ACircuitGameController::SetClientOnlyDependencies(std::shared_ptr<IRaceScreens> screens,
                                                       std::shared_ptr<const AssistConfig> assistConfig,
                                                       std::shared_ptr<const IAssistPreferences> preferences) {
    _screens = std::move(screens);
    _assistConfig = std::move(assistConfig);
    _preferences = preferences ? std::move(preferences) : std::make_shared<AssistPreferences>();
}

// The handler is switched off but stays registered, so a later StartRace would enable it again.
void ACircuitGameController::DisableDriver(std::int16_t id) const {
    if (const auto* handler = _inputHandlers.Find(id); handler && *handler) (*handler)->Enabled = false;
}

// Starts a new race on the state that Awake made. On a server, or without screens, the track is
// loaded before this returns; otherwise a routine loads it a frame later. Cars may be added in
// both cases, since their creation waits for _scenesLoaded.
void ACircuitGameController::Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig,
                                   std::shared_ptr<const RubberBand> rubberBand, bool isServer, bool online,
                                   std::shared_ptr<const ILayerAssigner> layerAssigner,
                                   const GameData::SlipStreamingConfig& slipStreamingConfig) {
    // Tested before any field changes, so a refused call leaves the earlier race data as it was.
    if (!layerAssigner) throw ArgumentException("A race needs its physics layers.", "layerAssigner");
    _layerAssigner = std::move(layerAssigner);
    _scene = std::make_shared<platform::engine::PhysicsScene>();
    // The solver is built on the scene and the layers, so both are set above it.
    _dynamicCollisionSolver = std::make_unique<DynamicCollisionSolver>(*_scene, *_layerAssigner);
    _healthCheckMap = CreateHealthCheckMap(online, isServer);
    // An empty race in Ready: no drivers, cars, records, lap times or taken spawn slots.
    _inputHandlers.Clear();
    _allCars = std::make_shared<Cars>();
    _allDrivers = std::make_shared<Drivers>();
    _currentState->SetCurrentState(RaceState::State::Ready);
    _currentState->carStates = std::make_shared<RaceState::CarStates>();
    _lapRule.Start(matchConfig.NumberOfLaps);
    _spawns.fill(-1);
    _online = online;
    _isServer = isServer;
    _track = std::move(track);
    _matchConfig = matchConfig;
    // A missing rubber band becomes a default one, so the ranking gets an object in every race
    // that was set up.
    _rubberBand = rubberBand ? std::move(rubberBand) : std::make_shared<RubberBand>();
    // Kept before the track loads: the car spawner made with the track reads it.
    _slipStreamingConfig = std::make_shared<const GameData::SlipStreamingConfig>(slipStreamingConfig);
    if (_isServer || !_screens) {
        // After a failed load the flag stays false, which keeps the waiting car routines from
        // using a track that is not there.
        if (LoadTrack()) _scenesLoaded = true;
    } else {
        StartRoutine(LoadClientTrackRoutine());
    }
}

// Loads the track and sets up what depends on it: its physics, the car spawner, the health check's
// lowest point and the trigger listener. On failure the race turns Aborted and those are left as
// they were.
bool ACircuitGameController::LoadTrack() {
    if (!_track) {
        Logger::LogError("[Race] The match has no track; the race is abandoned");
        AbortRace();
        return false;
    }
    std::string error;
    std::optional<RaceTrack> loaded = RaceTrack::Load(*_track, transform(), *_scene, *_layerAssigner, error);
    if (!loaded) {
        Logger::LogError("[Race] Track {0} ({1}): {2}; the race is abandoned", _track->TrackTitle(), _track->Id().ToString(), error);
        AbortRace();
        return false;
    }
    _trackController = loaded->Controller;
    _trackPhysics = std::move(loaded->Physics);
    // The spawner needs the track controller, so it can only be made here; a later load replaces
    // it.
    _spawner.emplace(*_layerAssigner, _trackController, *_slipStreamingConfig, *_scene);
    // The search starts at 0, so the result is never above the origin: heights 2, 5 and 3 give 0,
    // while 2, -4 and 1 give -4.
    float lowest = 0.0f;
    for (const TrackPoint& point : *_trackController->CenterPathTrackPoints()) lowest = std::min(lowest, point.Point.y);
    _healthCheckMap->SetTrackLowestPoint(lowest);
    // From here the scene reports triggers to this track's physics. OnDestroy and Release take the
    // listener away before they free that object.
    _scene->SetTriggerListener(_trackPhysics.get());
    transform()->SetPosition(Vector3::Zero());
    return true;
}

Routine ACircuitGameController::LoadClientTrackRoutine() {
    _screens->ShowSplash();
    // The track and the HUD come ready on the next frame, as a scene load would.
    co_await platform::engine::NextFrame();
    // The HUD and the camera are set up before _scenesLoaded lets car creation go on, because
    // creating a car already talks to both.
    if (LoadTrack()) {
        InitClientAssets();
        _scenesLoaded = true;
    }
    // The splash is closed after a failed load too; otherwise it would stay over the aborted race.
    _screens->CloseTopPopUp();
}

void ACircuitGameController::InitClientAssets() {
    // Screens without a camera leave the null camera in place.
    if (auto camera = _screens->CameraController()) _cameraController = std::move(camera);
    SetupHud();
}

ICar* ACircuitGameController::LocalPlayerCar() const { return _localPlayerCar.Get(); }

// Returns null for an unknown id and while there are no records, which is so before Setup and
// after Release. The step methods skip a car without a record.
RaceCarState* ACircuitGameController::Record(std::int16_t id) const {
    if (!_currentState->carStates) return nullptr;
    auto* record = _currentState->carStates->Find(id);
    return record ? record->get() : nullptr;
}

// Null can also mean that the car has its record but its object is still waiting for the track.
ICar* ACircuitGameController::Car(std::int16_t id) const {
    if (!_allCars) return nullptr;
    auto* car = _allCars->Find(id);
    return car ? *car : nullptr;
}

// Runs before anything is registered, so a refused car leaves no trace. The slot must lie in 0 to
// MaxCars - 1, because CreateCar uses it as an index. The count is of records, so cars still
// waiting for their objects are included.
bool ACircuitGameController::CheckSpawnSlot(std::int16_t clientId, int spawnSlot) const {
    if (!_currentState->carStates) {
        Logger::LogError("[Race] Car {0} was added before the race was set up", clientId);
        return false;
    }
    if (spawnSlot < 0 || spawnSlot >= MaxCars) {
        Logger::LogError("[Race] Car {0} asks for spawn slot {1}, outside 0..{2}", clientId, spawnSlot, MaxCars - 1);
        return false;
    }
    if (_currentState->carStates->Count() >= static_cast<std::size_t>(MaxCars)) {
        Logger::LogError("[Race] Car {0} would be car number {1}; a race holds {2}", clientId, _currentState->carStates->Count() + 1,
                         MaxCars);
        return false;
    }
    return true;
}

// Enters the car in the records, the statistics and the driver list before its object exists, so
// the race state already shows it while the track loads. If creation fails, LeaveOut takes the
// record and the driver out again.
void ACircuitGameController::AddRecords(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName,
                                        const UniqueId& flagId, const UniqueId& profileImageId,
                                        const std::shared_ptr<const PlayerDeck>& deck, bool isBot, int spawnSlot) {
    // The first car opens the wait for the others.
    if (_currentState->CurrentState() == RaceState::State::Ready) _currentState->SetCurrentState(RaceState::State::Waiting);
    auto record = std::make_shared<RaceCarState>();
    record->name = playerName;
    record->clientId = clientId;
    record->isBot = isBot;
    record->flagId = flagId;
    record->profileImageId = profileImageId;
    _currentState->carStates->Add(clientId, record);
    _raceAnalytics.cars.Set(clientId, RaceAnalytics::CarAnalytics(playerName, publicId, clientId == _localPlayerClientId));
    _allDrivers->Set(clientId, std::make_shared<DriverInfo>(publicId, playerName, flagId, profileImageId, deck));
    UpdateMaxSpawnSlot(spawnSlot);
}

void ACircuitGameController::AddLocalPlayerCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName,
                                               const UniqueId& flagId, const UniqueId& profileImageId,
                                               std::shared_ptr<const PlayerDeck> deck, int spawnSlot) {
    if (!CheckSpawnSlot(clientId, spawnSlot)) return;
    // Known as the local car before its record is made, so that its statistics are marked local.
    _localPlayerSpawnSlot = spawnSlot;
    _localPlayerClientId = clientId;
    AddRecords(clientId, publicId, playerName, flagId, profileImageId, deck, false, spawnSlot);
    StartRoutine(CreateCarRoutine(CarKind::Local, clientId, _currentState->carStates->At(clientId), std::move(deck), nullptr, spawnSlot));
}

void ACircuitGameController::AddBotCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName,
                                       const UniqueId& flagId, const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck,
                                       const BotBehaviourConfig& config, int spawnSlot) {
    if (!CheckSpawnSlot(clientId, spawnSlot)) return;
    AddRecords(clientId, publicId, playerName, flagId, profileImageId, deck, true, spawnSlot);
    // The routine may run after the caller's configuration is gone, so it gets a copy that it
    // shares ownership of.
    std::shared_ptr<const BotBehaviourConfig> configCopy(config.Clone());
    StartRoutine(CreateCarRoutine(CarKind::Bot, clientId, _currentState->carStates->At(clientId), std::move(deck), std::move(configCopy),
                                  spawnSlot));
}

void ACircuitGameController::AddCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                                    const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, int spawnSlot) {
    if (!CheckSpawnSlot(clientId, spawnSlot)) return;
    AddRecords(clientId, publicId, playerName, flagId, profileImageId, deck, false, spawnSlot);
    StartRoutine(CreateCarRoutine(CarKind::Remote, clientId, _currentState->carStates->At(clientId), std::move(deck), nullptr, spawnSlot));
}

// Waits for the track, then creates the car or leaves it out. The record is also the proof of
// identity: if the id was removed, or added again with a new record, during the wait, the map no
// longer holds this pointer and the routine ends without touching the newer entry. The arguments
// are taken by value because the routine outlives the call that started it.
Routine ACircuitGameController::CreateCarRoutine(CarKind kind, std::int16_t clientId, std::shared_ptr<RaceCarState> record,
                                                 std::shared_ptr<const PlayerDeck> deck, std::shared_ptr<const BotBehaviourConfig> config,
                                                 int spawnSlot) {
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    // A car removed (or replaced) while it waited is not created.
    const auto* current = _currentState->carStates ? _currentState->carStates->Find(clientId) : nullptr;
    if (current == nullptr || *current != record) co_return;
    // Checked before the template lookup below, which needs the deck's car.
    if (!deck || !deck->Car) {
        Logger::LogError("[Race] Car {0} has no car in its deck; it is left out", clientId);
        LeaveOut(clientId);
        co_return;
    }
    const std::shared_ptr<const CarTemplate> carTemplate = CarSpawner::TemplateFor(deck->Car.get());
    const platform::engine::Transform* slot = _spawner->SpawnSlot(spawnSlot);
    if (!carTemplate || slot == nullptr) {
        Logger::LogError("[Race] Car {0} cannot be placed (template or spawn slot {1} missing); it is left out", clientId, spawnSlot);
        LeaveOut(clientId);
        co_return;
    }
    // Made before the creation starts, so that it can tell the objects already under this
    // transform from those the creation adds.
    const CarCreationUndo undo(transform());
    // A car that cannot be made costs only itself: the exception ends here and the race goes on
    // with the others, unless LeaveOut finds that no record remains.
    try {
        CreateCar(kind, clientId, record, *deck, config.get(), spawnSlot, *carTemplate, *slot);
    } catch (const std::exception& error) {
        Logger::LogError("[Race] Car {0} ({1}) could not be created: {2}; it is left out", clientId, record->name, error.what());
        // What the race registered goes first, with its own clean-up; then whatever the
        // creation left under the controller's object.
        LeaveOut(clientId);
        undo.DestroyNewObjects();
    }
}

// Spawns the car and joins it to its visual, the HUD and the maps. The kinds differ in their
// driver: a local car gets the player's input handler, a bot gets the state machine handler, and a
// remote car gets none. config is read for bots alone and is null for the other kinds. Any step
// may throw; CreateCarRoutine then undoes what was done.
void ACircuitGameController::CreateCar(CarKind kind, std::int16_t clientId, const std::shared_ptr<RaceCarState>& record,
                                       const PlayerDeck& deck, const BotBehaviourConfig* config, int spawnSlot,
                                       const CarTemplate& carTemplate, const platform::engine::Transform& slot) {
    // CheckSpawnSlot accepted this slot before the record was made, so the index is not tested
    // again. ForgetCar frees the entry by looking for the client id.
    _spawns[static_cast<std::size_t>(spawnSlot)] = clientId;
    const CarSpawner::Tag tag = kind == CarKind::Local ? CarSpawner::Tag::Player : CarSpawner::Tag::Car;
    // Local cars and bots step on their own input; the local car of an online match also
    // buffers it for the server's corrections. Remote cars ignore car-to-car collisions: their
    // followers (on a client) and their own clients (for the server) take them.
    const NetworkData network{_isServer, kind != CarKind::Remote, kind == CarKind::Local && _online};
    // In a client's online match the three network flags are false, true, true for the local car,
    // false, true, false for a bot, and all false for a remote car.
    ICar* car = _spawner->Spawn(tag, carTemplate, transform(), slot, network, PhysicsData{kind == CarKind::Remote}, deck.Deck);
    switch (kind) {
        case CarKind::Local:
            // ConfigureLocalDependencies takes the car from this field and does nothing while it
            // is empty.
            _localPlayerCar = car;
            SpawnAndConfigureCarVisual(clientId, *car, deck.Car.get());
            ConfigureICarAndAddToAllCars(clientId, *car, deck);
            _hud.Versus()->PlayerJoined(clientId, record->name, spawnSlot, record->flagId, car->transform(), true);
            // Comes last because it points the camera and the HUD at a car that must already be
            // registered.
            ConfigureLocalDependencies(clientId);
            break;
        case CarKind::Remote:
            SpawnAndConfigureCarVisual(clientId, *car, deck.Car.get());
            if (!_isServer) _hud.Versus()->PlayerJoined(clientId, record->name, spawnSlot, record->flagId, car->transform(), false);
            ConfigureICarAndAddToAllCars(clientId, *car, deck);
            break;
        case CarKind::Bot: {
            auto* bot = car->entity()->AddComponent<StateMachineBotHandler>();
            bot->Setup(*config);
            bot->SetNumberOfLaps(_matchConfig.NumberOfLaps);
            bot->SetRaceCarState(record);
            // Registered under the car's id, so that StartRace can enable the bot and
            // UpdateRaceProgress can tell it where the local car is.
            _inputHandlers.Set(clientId, bot);
            SpawnAndConfigureCarVisual(clientId, *car, deck.Car.get());
            if (!_isServer) _hud.Versus()->PlayerJoined(clientId, record->name, spawnSlot, record->flagId, car->transform(), false);
            ConfigureICarAndAddToAllCars(clientId, *car, deck);
            break;
        }
    }
}

// Leaves the car without a visual on a server, without car data, without a template, or where no
// component is registered under the visual's type name. The race itself does not need one.
void ACircuitGameController::SpawnAndConfigureCarVisual(std::int16_t clientId, ICar& car, const CarData* carData) {
    if (_isServer || carData == nullptr || !platform::engine::ComponentRegistry::IsRegistered(ICarVisual::TypeName)) return;
    const auto visualTemplate = CarSpawner::VisualTemplateFor(*carData);
    if (!visualTemplate) return;
    Entity* object = Object::Instantiate(*visualTemplate, transform());
    auto* visual = object->GetComponent<ICarVisual>();
    // An instance without the visual component is of no use and would stay in the scene, so it is
    // destroyed at once.
    if (visual == nullptr) {
        Object::DestroyImmediate(object);
        return;
    }
    visual->Init(car, _trackController->GetSurfaceData(), false, _cameraController.get());
    // The callbacks look the statistics up by id at each event instead of keeping a pointer, so an
    // event for an id without statistics is ignored.
    visual->EventDrifted.Subscribe([this, clientId](float seconds) {
        if (auto* stats = _raceAnalytics.cars.Find(clientId)) stats->AddDriftTime(seconds);
    });
    visual->EventOnSurface.Subscribe([this, clientId](float seconds, int surface) {
        if (auto* stats = _raceAnalytics.cars.Find(clientId)) stats->AddSurfaceTime(seconds, surface);
    });
    _carVisuals.Set(clientId, visual);
}

// Drops a car whose creation failed. It looks at the records and not at _allCars, because cars
// still waiting for the track have only a record, and the race must stay open for them.
void ACircuitGameController::LeaveOut(std::int16_t clientId) {
    ForgetCar(clientId);
    if (_currentState->carStates && _currentState->carStates->Empty()) AbortRace();
}

void ACircuitGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck&) {
    // The race time is read when the contact happens, not when the callback is made, so each
    // collision is stamped with its own moment.
    car.LogicCache().OnDynamicCollisionEnter.Subscribe([this, id](CollisionInfo) {
        if (auto* stats = _raceAnalytics.cars.Find(id)) stats->AddDynamicCollision(_currentState->RaceTime);
    });
    car.LogicCache().OnStaticCollisionEnter.Subscribe([this, id](CollisionInfo) {
        if (auto* stats = _raceAnalytics.cars.Find(id)) stats->AddStaticCollision(_currentState->RaceTime);
    });
    // From here on the car takes part in the steps, which walk _allCars. The health check learns
    // of it in the same place, since the steps ask it about each of these cars.
    _allCars->Set(id, &car);
    _healthCheckMap->AddCar(id);
}

// Gives the local car its input handler, sound listener and camera, and sets the HUD to its
// starting values. It needs the track to be loaded, because the lap display asks whether the track
// is a circuit.
void ACircuitGameController::ConfigureLocalDependencies(std::int16_t id) {
    ICar* car = _localPlayerCar.Get();
    if (car == nullptr) return;
    auto* handler = car->entity()->AddComponent<ArcadeCarInputHandler>();
    _inputHandlers.Set(id, handler);
    handler->SetNumberOfLaps(_matchConfig.NumberOfLaps);
    if (_currentState->carStates) {
        if (const auto* record = _currentState->carStates->Find(id)) handler->SetRaceCarState(*record);
    }
    handler->SetIHudInputController(_hud.Input());
    // Without assist settings the handler keeps the ones it came with.
    if (_assistConfig) handler->UpdateAssists(*_assistConfig, *_preferences);
    // Announced once the handler has its laps, record, HUD input and assists, so subscribers get a
    // handler that is fully set up.
    OnLocalPlayerSpawned(*handler);
    Entity* listener = Entity::Create("AudioListener");
    listener->transform()->SetParent(transform(), false);
    _cameraController->Setup(*car, car->transform(), listener->transform());
    _hud.Input()->SetCarFields(*car, *handler, car->transform());
    _hud.Input()->ShowControlTipsConditioned(false, -1.0f, false, false);
    // A track with no stored best lap reads as 0.
    _lapRule.SetBestLapTime(platform::engine::PreferenceStore::GetFloat(BestLapKey(), 0.0f));
    _hud.Common()->SetBestLapText(_lapRule.BestLapTime());
    _hud.Common()->SetTimerText(0.0f);
    _hud.Common()->SetLastLapText(0.0f);
    _hud.Common()->SetSpeedText(0.0f);
    // The HUD shows the lap being driven, which starts at 1. ApplyLapRule later shows the counted
    // laps plus one.
    _hud.Common()->SetLaps(1, _matchConfig.NumberOfLaps, _trackController->IsCircuit());
}

void ACircuitGameController::OnLocalPlayerSpawned(ArcadeCarInputHandler& handler) {
    if (!EventLocalPlayerSpawned.empty()) EventLocalPlayerSpawned.Invoke(handler);
}

// The key is built from the scene's name, so tracks that share a scene share a best lap. Loading
// and saving both go through here and cannot drift apart.
std::string ACircuitGameController::BestLapKey() const { return LapRule::BestLapKey(_track ? _track->SceneName() : ""); }

// Looks at the created cars, where LeaveOut looks at the records: the race is aborted once no car
// object is left in it.
void ACircuitGameController::RemoveCar(std::int16_t clientId) {
    ForgetCar(clientId);
    if (_allCars && _allCars->Empty()) AbortRace();
}

// Takes the client id out of each place that holds it, however far the car's creation got; every
// part is tried on its own, so a missing one does not stop the rest. The statistics are kept, so
// the car's figures outlast it.
void ACircuitGameController::ForgetCar(std::int16_t clientId) {
    if (ICar* car = Car(clientId)) {
        // Only a car that reached _allCars is reported to the HUD as having left.
        if (!_isServer) {
            _hud.Versus()->PlayerLeft(clientId);
            _hud.Common()->PlayerLeft();
        }
        if (car->IsAlive()) Object::DestroyImmediate(car->entity());
        _allCars->Remove(clientId);
    }
    if (auto* visual = _carVisuals.Find(clientId)) {
        // The visual is an object of its own beside the car, so destroying the car does not remove
        // it. It may already be gone, hence the test.
        if (ICarVisual* alive = visual->Get()) Object::DestroyImmediate(alive->entity());
        _carVisuals.Remove(clientId);
    }
    // A car still waiting for its creation leaves with its record too.
    if (_currentState->carStates) _currentState->carStates->Remove(clientId);
    if (_allDrivers) _allDrivers->Remove(clientId);
    _inputHandlers.Remove(clientId);
    if (_localPlayerClientId == clientId) _localPlayerCar = nullptr;
    for (auto& slot : _spawns) {
        if (slot == clientId) slot = -1;
    }
}

// A server countdown asked of this class is an error and throws, while the client call below is
// accepted and does nothing.
void ACircuitGameController::StartCountDownServer(std::function<void()>, float) {
    throw InvalidOperationException("This race mode has no server countdown.");
}

void ACircuitGameController::StartCountDownClient(std::function<void()>, float) {}

// In this class the emoji and ability calls throw, subscribing included, so a mode without them
// shows a wrong call at once instead of losing it quietly.
void ACircuitGameController::OnReceiveEmojiClient(int, std::int16_t) { throw InvalidOperationException("This race mode has no emojis."); }
void ACircuitGameController::OnReceiveDestroyAbilityClient(std::int16_t) {
    throw InvalidOperationException("This race mode has no abilities.");
}
bool ACircuitGameController::OnReceiveUseAbility(int, std::int16_t, float, std::int16_t, Vector3) {
    throw InvalidOperationException("This race mode has no abilities.");
}
void ACircuitGameController::OnAbilityFinished(std::function<void(std::int16_t)>) {
    throw InvalidOperationException("This race mode has no abilities.");
}
void ACircuitGameController::OnPlayerPressEmoji(std::function<void(int)>) {
    throw InvalidOperationException("This race mode has no emojis.");
}
void ACircuitGameController::OnPlayerPressAbility(std::function<void(int)>) {
    throw InvalidOperationException("This race mode has no abilities.");
}

// Turns the race to Racing and lets the registered drivers go, each with a start delay one higher
// than the last, in the order of the handler map.
void ACircuitGameController::StartRace() {
    _currentState->SetCurrentState(RaceState::State::Racing);
    int delay = 0;
    for (const auto& [id, handler] : _inputHandlers) {
        if (ACarInputHandler* driver = handler.Get()) {
            driver->Enabled = true;
            driver->Delay = delay;
        }
        // Counted for an entry whose handler is gone as well: with the second of three missing,
        // the other two get delays 0 and 2.
        ++delay;
    }
}

// From this state on BeginStep returns false, so the steps stop. The cars stay until they are
// removed or the race is released.
void ACircuitGameController::AbortRace() { _currentState->SetCurrentState(RaceState::State::Aborted); }

void ACircuitGameController::FinishRace() {
    // The lap times are in place before the state turns Finished, so whoever sees that state finds
    // them.
    _currentState->raceEndLapTimes = _lapRule.LapTimes();
    _currentState->SetCurrentState(RaceState::State::Finished);
    // The best lap the lap rule wrote reaches storage however the race finished.
    if (!_isServer) platform::engine::PreferenceStore::Save();
}

// Takes the race down and ends with _allCars and carStates null, which is what BeginStep, Record
// and Car test for. The cars go first, while the scene and the track they stand on still exist,
// and the trigger listener is cleared before the track physics is freed. Setup has to run again
// before another race.
void ACircuitGameController::Release() {
    Logger::LogInfo("Reset");
    if (_allCars) {
        for (auto& [id, car] : *_allCars) {
            if (car != nullptr && car->IsAlive()) Object::DestroyImmediate(car->entity());
        }
    }
    _allCars = nullptr;
    if (_scene) _scene->SetTriggerListener(nullptr);
    _trackPhysics.reset();
    _trackController = nullptr;
    // Destroy and not DestroyImmediate, because this object's own method is still running and
    // writes its fields below.
    Object::Destroy(entity());
    _spawns.fill(-1);
    if (_allDrivers) _allDrivers->Clear();
    _allDrivers = nullptr;
    _inputHandlers.Clear();
    _scenesLoaded = false;
    // The state leaves Racing before the records go: CheckRaceEndedByTime walks the records
    // unchecked while the race is in Racing.
    _currentState->SetCurrentState(RaceState::State::Ready);
    _currentState->carStates = nullptr;
    _localPlayerCar = nullptr;
    _finishRaceTimer = 0.0f;
    _spawner.reset();
    _waitingTimer = 0.0f;
    _firstRacerFinished = false;
}

// No value means that this class has no driver list to give, which a caller can tell apart from an
// empty list.
std::optional<std::vector<std::shared_ptr<DriverInfo>>> ACircuitGameController::SyncRaceEnd(RaceState&, std::int32_t, std::int32_t,
                                                                                            std::shared_ptr<const ChestData>) {
    return std::nullopt;
}

void ACircuitGameController::SyncRaceState(const RaceState&) {}

// Raises the timeout when the pause lasted longer than DisconnectTimeout seconds; a pause of
// exactly that length does not count. Without a noted pause it does nothing. Fractions of a second
// are kept by the conversion to double.
void ACircuitGameController::NoteResume(std::chrono::system_clock::time_point now) {
    if (!_pausedTime) return;
    const auto paused = std::chrono::duration<double>(now - *_pausedTime).count();
    if (paused > DisconnectTimeout) _onTimeout.Invoke();
}

void ACircuitGameController::OnApplicationPause(bool paused) {
    if (paused) {
        NotePause(std::chrono::system_clock::now());
    } else {
        NoteResume(std::chrono::system_clock::now());
    }
}

void ACircuitGameController::DismissAllPopUps() {
    if (_screens) _screens->DismissAllPopUps();
}

// Moves the timers first and reads the state afterwards, so a race aborted by its timer in this
// step is already seen as such. False tells the caller to skip the step: there is no race, it is
// Ready or Aborted, or its cars or records are gone. Waiting, Countdown, Racing and Finished go
// on.
bool ACircuitGameController::BeginStep() {
    if (!_currentState) return false;
    CheckAbortRace();
    CheckRaceEndedByTime();
    const RaceState::State state = _currentState->CurrentState();
    return state != RaceState::State::Aborted && state != RaceState::State::Ready && _allCars && _currentState->carStates;
}

// Adds up the physics time spent in Waiting and aborts once it is over the limit. The time is not
// set back when another car joins.
void ACircuitGameController::CheckAbortRace() {
    if (_currentState->CurrentState() != RaceState::State::Waiting) return;
    _waitingTimer += Time::fixedDeltaTime();
    if (_waitingTimer > WaitingAbortTime) AbortRace();
}

// Moves the race clock and each car's lap clock, and after the first finisher the timer that
// closes the race. All of them stand still outside Racing. The closing timer gives the others a
// fixed time: the race ends in the step that reaches it, whether or not they are done.
void ACircuitGameController::CheckRaceEndedByTime() {
    if (_currentState->CurrentState() != RaceState::State::Racing) return;
    const float step = Time::fixedDeltaTime();
    _currentState->RaceTime += step;
    for (auto& [id, record] : *_currentState->carStates) record->lapTime += step;
    if (!_firstRacerFinished) return;
    _finishRaceTimer += step;
    if (_finishRaceTimer >= TimeToFinishRaceAfterFirst && _currentState->CurrentState() != RaceState::State::Finished) FinishRace();
}

// Steps each car that has a record; a car without one stands still. The health check follows only
// where the car's own update returns true.
void ACircuitGameController::UpdateCarPhysics() {
    // Every car's state asked for at once: on a server woken to cold caches the misses then
    // overlap instead of coming one after another as each car steps.
    if (platform::engine::MainLoop::StepPrefetch()) {
        for (const auto& [id, car] : *_allCars) {
            car->PrefetchStepState();
            if (const RaceCarState* record = Record(id)) platform::engine::Prefetch(*record);
            _healthCheckMap->PrefetchStepState(id);
        }
    }
    for (auto& [id, car] : *_allCars) {
        RaceCarState* record = Record(id);
        if (record == nullptr) continue;
        // Offline every car takes its external variables from its record, and online the bots do.
        // A player's car in an online match is left alone here.
        if (!_online || record->isBot) car->SetExternalVarsFromState(*record->state);
        if (car->UpdatePhysicsClient()) _healthCheckMap->SolveHealth(id, _matchConfig.MatchId, _matchConfig.TourId, *car);
    }
}

// Gathers the cars that can be hit. A car with a follower is represented by the follower, and is
// left out if that follower is gone. With everyCar, cars that ignore car-to-car collisions are
// taken too, as ServerReceiveInputs needs. The list holds pointers into live cars, so both callers
// empty it when they are done.
void ACircuitGameController::CollectCollidableCars(bool everyCar) {
    _collidableCars.Clear();
    for (auto& [id, car] : *_allCars) {
        ICar* colliding = car->HasFollower() ? car->Follower().Get() : car;
        if (colliding != nullptr && (everyCar || !colliding->IgnoreCarToCarCollision())) _collidableCars.Add(&colliding->LogicCache());
    }
}

void ACircuitGameController::SolveDynamicCollisions() {
    CollectCollidableCars(false);
    _dynamicCollisionSolver->AggregateCollisionsResolution(_collidableCars);
    _collidableCars.Clear();
}

// Runs after the collisions are solved, so the records carry what the solver left and not the
// positions before it.
void ACircuitGameController::UpdateStates() {
    for (auto& [id, car] : *_allCars) {
        if (RaceCarState* record = Record(id)) record->state = car->CurrentState();
    }
}

void ACircuitGameController::UpdateRaceProgress() {
    RaceCarState* local = Record(_localPlayerClientId);
    for (auto& [id, car] : *_allCars) {
        RaceLineTracker* centre = car->CenterTrack();
        RaceLineTracker* ideal = car->IdealTrack();
        if (centre == nullptr) continue;
        const Vector3 ground = car->Body().GroundPosition();
        // CheckLapped below judges by the position computed here, so this comes first.
        centre->Compute(ground);
        if (ideal != nullptr) ideal->Compute(ground);
        if (centre->CheckLapped()) Lapped(id);
        // The lap rule may have ended the race and released nothing, but it can remove no car.
        RaceCarState* record = Record(id);
        if (record == nullptr) continue;
        // Read after the lap rule, so that a counted lap shows at once.
        record->raceProgress = centre->DrivenPercentage() + static_cast<float>(record->lap);
        // An offline bot drives by where the local car is.
        if (!_isServer && id != _localPlayerClientId && local != nullptr) {
            if (const auto* handler = _inputHandlers.Find(id); handler && *handler) {
                (*handler)->UpdateLocalPlayerPoint(record->raceProgress, local->raceProgress);
            }
        }
    }
}

void ACircuitGameController::RankAndDistribute(const RaceRanking::Options& options) {
    // The state is read again here, because the lap rule may have finished the race earlier in the
    // same step; the ranking then learns that it is no longer Racing.
    const RaceRanking::Course course{_rubberBand.get(), _trackController->TrackLength(),
                                     _currentState->CurrentState() == RaceState::State::Racing};
    _ranking.RankAndDistribute(*_currentState->carStates, *_allCars, options, course);
}

// Runs one step in a fixed order: the cars move, the collisions correct them, the records take the
// result, and progress and ranking read those records. False means the track or the records are
// gone, and the caller must not use them in this step.
bool ACircuitGameController::StepRankedRace(const RaceRanking::Options& options) {
    const RaceState::State state = _currentState->CurrentState();
    UpdateCarPhysics();
    SolveDynamicCollisions();
    UpdateStates();
    if (_trackController == nullptr) return false;
    // This is the state from the start of the step, so the step in which the last car finishes is
    // still ranked.
    if (state == RaceState::State::Racing || state == RaceState::State::Countdown) {
        UpdateRaceProgress();
        // The ranking dereferences the records, so they are tested again after the lap rule has
        // had its turn.
        if (!_currentState->carStates) return false;
        RankAndDistribute(options);
    }
    return true;
}

void ACircuitGameController::UpdateTriggers() {
    if (_scene) _scene->UpdateTriggers();
}

// With no records at all the answer is false, the same as when everyone has finished.
bool ACircuitGameController::AnyCarStillRacing() const {
    for (const auto& [id, record] : *_currentState->carStates) {
        if (!record->finished) return true;
    }
    return false;
}

// Counts a lap for one car and carries out what follows from it: the first finish, the lap time,
// the end of the race, the statistics and, for the local car, the best lap and the HUD. If the lap
// rule does not count the lap, nothing changes. A server stops after the race rules, because the
// rest serves the client's display and storage.
void ACircuitGameController::ApplyLapRule(std::int16_t id, const LapRule::Options& options) {
    RaceCarState* record = Record(id);
    if (record == nullptr || Car(id) == nullptr) return;
    const bool circuit = _trackController->IsCircuit();
    if (!_lapRule.CountLap(*record, circuit)) return;
    if (record->finished) {
        // Tested before the flag below is set, or the notice would never show. The local player
        // gets no notice about their own finish. The flag also starts the closing timer in
        // CheckRaceEndedByTime.
        if (options.firstFinisherNotice && !_firstRacerFinished && id != _localPlayerClientId) _hud.Versus()->ShowFirstPlayerFinished();
        _firstRacerFinished = true;
    }
    // The lap time is registered before the record's own Lapped; the lap number and the last lap
    // time are read only after both.
    _lapRule.RegisterLapTime(*record, circuit);
    record->Lapped();
    // Stands after the lap time was registered, so the times that FinishRace publishes include
    // this last lap.
    if (options.finishWhenAllDone && !AnyCarStillRacing()) FinishRace();
    if (_isServer) return;
    if (auto* stats = _raceAnalytics.cars.Find(id)) stats->lapAnalytics[record->lap] = {record->rank, record->lastLapTime};
    if (id != _localPlayerClientId) return;
    // UpdateBestLap stands first so that it runs even when saving is off; with the two swapped,
    // the HUD would miss a new best lap. The value set here reaches storage when FinishRace saves.
    if (_lapRule.UpdateBestLap(record->lastLapTime) && options.saveBestLap) {
        platform::engine::PreferenceStore::SetFloat(BestLapKey(), _lapRule.BestLapTime());
    }
    _hud.Common()->SetBestLapText(_lapRule.BestLapTime());
    _hud.Common()->SetLastLapText(record->lastLapTime);
    if (record->finished) {
        OnLocalPlayerFinished();
    } else {
        _hud.Common()->SetLaps(record->lap + 1, _matchConfig.NumberOfLaps, circuit);
        _hud.Common()->ShowLapTip(record->lap, _matchConfig.NumberOfLaps);
    }
}

// Gives the local car to a bot once the player has finished, and returns true only for the call
// that did so. The player's handler is disabled before the autopilot is enabled, so the two do not
// drive the car together.
bool ACircuitGameController::HandOverToAutopilot() {
    // The server's state arriving after the local finish must not run it again.
    if (_localFinishRan) return false;
    _localFinishRan = true;
    DismissAllPopUps();
    DisableDriver(_localPlayerClientId);
    if (ICar* car = _localPlayerCar.Get()) {
        auto* autopilot = car->entity()->AddComponent<ArcadeBotHandler>();
        autopilot->Setup(BotBehaviourConfig(FinishedAutopilotThrust, 1.0f, 1.0f));
        autopilot->Enabled = true;
    }
    _cameraController->SetRaceOver();
    return true;
}

// Calls onEnd after countDownFor seconds of frame time, counted from when the track is loaded.
// Time is added in whole frames, so the end can come late: 3 s at 0.4 s a frame takes eight
// frames, or 3.2 s. A length of zero goes straight to onEnd.
Routine ACircuitGameController::CountUp(std::function<void()> onEnd, float countDownFor) {
    float elapsed = 0.0f;
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    if (!_isServer) _hud.Common()->StartCountDown(countDownFor, false);
    while (elapsed < countDownFor) {
        elapsed += Time::deltaTime();
        co_await platform::engine::NextFrame();
    }
    if (onEnd) onEnd();
}

// Needs a loaded track, since the camera path comes from its controller. Without screens only the
// camera sequence starts.
void ACircuitGameController::StartTrackPreviewSequenceLoop() {
    if (_screens) _screens->GotoState(GameState::TrackPreview);
    _cameraController->StartPreviewSequence(PreviewCameraTables::TrackPreview(_trackController->PreviewPath()),
                                            PreviewCameraTables::TrackPreviewPairTime, true);
}

// Counts 3 and 2 each play a camera shot at the local car's spawn slot, and 1 ends the preview.
// Other counts change nothing.
void ACircuitGameController::PlayCountdownCameraStep(int count) {
    if (count == 1) {
        _cameraController->StopPreviewSequence();
        _cameraController->TrackSceneLoaded();
        return;
    }
    if (count != 2 && count != 3) return;
    const auto& slots = _trackController->SpawnSlots();
    // A negative slot turns into a very large index here, so the one comparison below refuses it
    // along with slots past the end.
    const std::size_t index = static_cast<std::size_t>(_localPlayerSpawnSlot);
    if (index >= slots.size() || !slots[index]) return;
    _cameraController->StartPreviewSequence(PreviewCameraTables::CountdownShot(count, *slots[index]),
                                            PreviewCameraTables::CountdownShotTime, false);
}

// Replaces the names, flags and images in a received state with the ones recorded when the cars
// were added, so what came with the state is not shown. A car unknown here gets the fixed name,
// flag and image for unknown racers. A record that is the controller's own object is skipped, as
// it would be copied onto itself.
void ACircuitGameController::TakeOwnIdentities(RaceState& state) const {
    if (!state.carStates) return;
    // Parsed once, on the first call that gets this far, and kept for later ones.
    static const UniqueId unknownFlag = UniqueId::Parse(UnknownRacerFlag);
    static const UniqueId unknownProfileImage = UniqueId::Parse(UnknownRacerProfileImage);
    for (auto& [id, received] : *state.carStates) {
        const RaceCarState* own = Record(id);
        if (own == received.get()) continue;
        received->name = own ? own->name : UnknownRacerName;
        received->flagId = own ? own->flagId : unknownFlag;
        received->profileImageId = own ? own->profileImageId : unknownProfileImage;
    }
}

// Writes the final places and lap times into the drivers and returns the whole list, drivers
// without a record included. With everyoneFirst each of them is placed 1st, while the statistics
// keep the record's rank. Lap times are set only where the state carries them.
std::vector<std::shared_ptr<DriverInfo>> ACircuitGameController::PlaceDrivers(const RaceState& state, bool everyoneFirst) {
    if (state.carStates) {
        for (const auto& [id, record] : *state.carStates) {
            if (auto* stats = _raceAnalytics.cars.Find(id)) stats->finalPlacement = record->rank;
            auto* driver = _allDrivers ? _allDrivers->Find(id) : nullptr;
            if (driver == nullptr) continue;
            (*driver)->SetFinalPosition(everyoneFirst ? 1 : record->rank);
            if (state.raceEndLapTimes) {
                if (const auto* times = state.raceEndLapTimes->Find(id)) (*driver)->SetLapTimes(*times);
            }
        }
    }
    return DriverList();
}

std::vector<std::shared_ptr<DriverInfo>> ACircuitGameController::DriverList() const {
    return _allDrivers ? _allDrivers->Values() : std::vector<std::shared_ptr<DriverInfo>>{};
}

// Brings a received race state into the local one. Laps and progress only go up, so a late message
// cannot take back a lap already counted here: local 2 and received 1 stay at 2. The race time and
// the last lap time are taken as received. Cars that have no object or record here are skipped.
void ACircuitGameController::MergeRaceState(const RaceState& state,
                                            const std::function<void(RaceCarState& local, const RaceCarState& received)>& alsoPerCar) {
    if (!_currentState->carStates) return;
    _currentState->RaceTime = state.RaceTime;
    if (!state.carStates) return;
    for (const auto& [id, received] : *state.carStates) {
        ICar* car = Car(id);
        RaceCarState* local = Record(id);
        if (car == nullptr || local == nullptr) continue;
        // Called before the merge, so the callback still sees the local values as they were.
        if (alsoPerCar) alsoPerCar(*local, *received);
        local->lap = std::max(local->lap, received->lap);
        local->raceProgress = std::max(local->raceProgress, received->raceProgress);
        local->lastLapTime = received->lastLapTime;
        car->ClientReceiveState(*received->state);
    }
}

// Shows the local car first and then, with everyCar, the cars that have a rank above 0. The race
// must be past Ready and not aborted; a server shows nothing.
void ACircuitGameController::UpdateRaceHud(bool everyCar) {
    if (_isServer || !_currentState || !_allCars || _allCars->Empty()) return;
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready) return;
    ICar* local = _localPlayerCar.Get();
    if (const RaceCarState* record = Record(_localPlayerClientId); local != nullptr && record != nullptr) {
        _hud.ShowLocalCar(*local, *record, _localPlayerClientId, *_allCars);
    }
    if (!everyCar || !_currentState->carStates) return;
    for (const auto& [id, record] : *_currentState->carStates) {
        if (record->rank > 0) _hud.ShowRankedCar(*record, local, _localPlayerClientId);
    }
}

// Runs a client's inputs on the server's copy of its car, in the order of the array. The array is
// also written to, since inputs that come outside Racing are reset in place. Inputs for an unknown
// car, or an empty batch, are ignored.
void ACircuitGameController::ServerReceiveInputs(std::int16_t clientId, UserInput* inputs, int count) {
    if (inputs == nullptr || count <= 0) return;
    const RaceState::State state = _currentState->CurrentState();
    ICar* car = Car(clientId);
    if (car == nullptr) return;
    // The server's players' cars take no part in its own car-to-car solving, yet they touch the
    // other cars all the same.
    CollectCollidableCars(true);
    // Outside the race every input is neutral, so no car moves before the start or after the finish.
    for (int i = 0; i < count; ++i) {
        if (state != RaceState::State::Racing) inputs[i].Reset();
        // The contacts the car has where the previous input left it back the response it claims now.
        car->ServerSawContact(_dynamicCollisionSolver->ContactResponse(car->LogicCache(), _collidableCars));
        car->ServerReceiveInput(inputs[i]);
        // Checked after each input and not once for the batch, so a place the car passed through
        // halfway is judged too.
        _healthCheckMap->SolveHealth(clientId, _matchConfig.MatchId, _matchConfig.TourId, *car);
    }
    // The car drops inputs and latency samples stamped far from this clock.
    car->ComputeLatency(NetworkClock::Time() - inputs[0].TimeStamp);
    // The list points into the cars, which may be removed before the next batch arrives.
    _collidableCars.Clear();
}

}  // namespace torvane
