#include "race/ACircuitGameController.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "driving/assists/AssistPreferences.h"
#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "driving/bots/StateMachineBotHandler.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "foundation/Exceptions.h"
#include "foundation/Logger.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/PlayerPrefs.h"
#include "platform/engine/services/Resources.h"
#include "race/DrivenCarAdapter.h"
#include "race/PlayerDeck.h"
#include "race/RaceAbilities.h"
#include "race/NullGameCameraController.h"
#include "race/RaceTrack.h"
#include "race/hud/NullHudCommonController.h"
#include "race/hud/NullHudInputController.h"
#include "race/hud/NullHudVersusController.h"
#include "simulation/car/CarFactory.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/CarTemplate.h"
#include "simulation/physics/SlipStreaming.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::Routine;
using platform::engine::Time;

namespace {

constexpr const char* kSharedCarTemplate = "CarTemplates/RaceCar.json";

bool HasResource(const std::string& name) {
    const auto path = platform::engine::Resources::Resolve(name);
    return path && std::filesystem::exists(*path);
}

// Every car of this build stands on the one physics template; a car record whose own template
// exists as a resource gets that one. Loaded once per process.
std::shared_ptr<const CarTemplate> TemplateFor(const CarData* car) {
    static std::map<std::string, std::shared_ptr<const CarTemplate>> cache;
    std::string name = kSharedCarTemplate;
    if (car != nullptr && !car->CarPrefabName().empty() && HasResource(car->CarPrefabName() + ".json")) {
        name = car->CarPrefabName() + ".json";
    }
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    std::shared_ptr<const CarTemplate> loaded;
    if (auto read = CarTemplate::Load(name)) loaded = std::make_shared<const CarTemplate>(*read);
    cache.emplace(name, loaded);
    return loaded;
}

}  // namespace

ACircuitGameController::ACircuitGameController() : _preferences(std::make_shared<AssistPreferences>()) { _spawns.fill(-1); }

ACircuitGameController::~ACircuitGameController() = default;

void ACircuitGameController::Awake() {
    _currentState = std::make_shared<RaceState>();
    _orderedCarIds.fill(-1);
    _cameraController = std::make_shared<NullGameCameraController>();
    CleanHud();
}

void ACircuitGameController::OnDestroy() {
    // The cars' colliders live in this match's scene: take them down while it still exists.
    if (_allCars) {
        for (auto& [id, car] : *_allCars) {
            if (car != nullptr && car->IsAlive()) Object::DestroyImmediate(car->gameObject());
        }
        _allCars->Clear();
    }
    if (_scene) _scene->SetTriggerListener(nullptr);
    _trackPhysics.reset();
}

void ACircuitGameController::CleanHud() {
    _hudCommon = std::make_shared<NullHudCommonController>();
    _hudVersus = std::make_shared<NullHudVersusController>();
    _hudInput = std::make_shared<NullHudInputController>();
}

void ACircuitGameController::TakeHud(const IRaceScreens::HudControllers& hud) {
    if (hud.Common) _hudCommon = hud.Common;
    if (hud.Versus) _hudVersus = hud.Versus;
    if (hud.Input) _hudInput = hud.Input;
}

IRaceScreens::HudControllers ACircuitGameController::TakeHudOf(GameState state) {
    IRaceScreens::HudControllers hud = _screens ? _screens->GetHud(state) : IRaceScreens::HudControllers{};
    TakeHud(hud);
    _hudCommon->OnControlsPopUpClicked().Subscribe([this] { ShowControlsPopUp(); });
    return hud;
}

void ACircuitGameController::SetClientOnlyDependencies(std::shared_ptr<IRaceScreens> screens, std::shared_ptr<const AssistConfig> assistConfig,
                                                       std::shared_ptr<const IAssistPreferences> preferences) {
    _screens = std::move(screens);
    _assistConfig = std::move(assistConfig);
    _preferences = preferences ? std::move(preferences) : std::make_shared<AssistPreferences>();
}

void ACircuitGameController::DisableDriver(std::int16_t id) const {
    if (const auto* handler = _inputHandlers.Find(id); handler && *handler) (*handler)->Enabled = false;
}

void ACircuitGameController::Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig,
                                   std::shared_ptr<const RubberBand> rubberBand, bool isServer, bool online,
                                   std::shared_ptr<const ILayerAssigner> layerAssigner,
                                   const GameData::SlipStreamingConfig& slipStreamingConfig) {
    if (!layerAssigner) throw ArgumentException("A race needs its physics layers.", "layerAssigner");
    // 1.
    _layerAssigner = std::move(layerAssigner);
    _scene = std::make_shared<platform::engine::PhysicsScene>();
    _dynamicCollisionSolver = std::make_unique<DynamicCollisionSolver>(*_scene, *_layerAssigner);
    // 2.
    _healthCheckMap = CreateHealthCheckMap(online, isServer);
    // 3.
    _inputHandlers.Clear();
    _allCars = std::make_shared<Cars>();
    _allDrivers = std::make_shared<Drivers>();
    _currentState->SetCurrentState(RaceState::State::Ready);
    _currentState->carStates = std::make_shared<RaceState::CarStates>();
    _carLapTimes = std::make_shared<RaceState::LapTimes>();
    // 4.
    _spawns.fill(-1);
    // 5.
    _online = online;
    _isServer = isServer;
    _track = std::move(track);
    _matchConfig = matchConfig;
    _rubberBand = rubberBand ? std::move(rubberBand) : std::make_shared<RubberBand>();
    // 7 before 6: the cars created once the track is in read it.
    _slipStreamingConfig = std::make_shared<const GameData::SlipStreamingConfig>(slipStreamingConfig);
    // 6.
    if (_isServer || !_screens) {
        if (LoadTrack()) _scenesLoaded = true;
    } else {
        StartCoroutine(LoadClientTrackRoutine());
    }
}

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
    float lowest = 0.0f;
    for (const TrackPoint& point : *_trackController->CenterPathTrackPoints()) lowest = std::min(lowest, point.Point.y);
    _healthCheckMap->SetTrackLowestPoint(lowest);
    _scene->SetTriggerListener(_trackPhysics.get());
    transform()->SetPosition(Vector3::Zero());
    return true;
}

Routine ACircuitGameController::LoadClientTrackRoutine() {
    _screens->ShowSplash();
    // The track and the HUD come ready on the next frame, as a scene load would.
    co_await platform::engine::NextFrame();
    if (LoadTrack()) {
        InitClientAssets();
        _scenesLoaded = true;
    }
    _screens->CloseTopPopUp();
}

void ACircuitGameController::InitClientAssets() {
    if (auto camera = _screens->CameraController()) _cameraController = std::move(camera);
    SetupHud();
}

ICar* ACircuitGameController::LocalPlayerCar() const { return _localPlayerCar.Get(); }

RaceCarState* ACircuitGameController::Record(std::int16_t id) const {
    if (!_currentState->carStates) return nullptr;
    auto* record = _currentState->carStates->Find(id);
    return record ? record->get() : nullptr;
}

ICar* ACircuitGameController::Car(std::int16_t id) const {
    if (!_allCars) return nullptr;
    auto* car = _allCars->Find(id);
    return car ? *car : nullptr;
}

// --- Cars and drivers -------------------------------------------------------------------------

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
        Logger::LogError("[Race] Car {0} would be car number {1}; a race holds {2}", clientId, _currentState->carStates->Count() + 1, MaxCars);
        return false;
    }
    return true;
}

void ACircuitGameController::AddRecords(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                                        const UniqueId& profileImageId, const std::shared_ptr<const PlayerDeck>& deck, bool isBot,
                                        int spawnSlot) {
    // 1.
    if (_currentState->CurrentState() == RaceState::State::Ready) _currentState->SetCurrentState(RaceState::State::Waiting);
    // 3.
    auto record = std::make_shared<RaceCarState>();
    record->name = playerName;
    record->clientId = clientId;
    record->isBot = isBot;
    record->flagId = flagId;
    record->profileImageId = profileImageId;
    _currentState->carStates->Add(clientId, record);
    _raceAnalytics.cars.Set(clientId, RaceAnalytics::CarAnalytics(playerName, publicId, clientId == _localPlayerClientId));
    // 4.
    _allDrivers->Set(clientId, std::make_shared<DriverInfo>(publicId, playerName, flagId, profileImageId, deck));
    // 5.
    UpdateMaxSpawnSlot(spawnSlot);
}

void ACircuitGameController::AddLocalPlayerCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName,
                                               const UniqueId& flagId, const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck,
                                               int spawnSlot) {
    if (!CheckSpawnSlot(clientId, spawnSlot)) return;
    // 2 before the record, so that its statistics are marked local.
    _localPlayerSpawnSlot = spawnSlot;
    _localPlayerClientId = clientId;
    AddRecords(clientId, publicId, playerName, flagId, profileImageId, deck, false, spawnSlot);
    StartCoroutine(CreateCarRoutine(CarKind::Local, clientId, _currentState->carStates->At(clientId), std::move(deck), nullptr, spawnSlot));
}

void ACircuitGameController::AddBotCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                                       const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, const BotBehaviourConfig& config,
                                       int spawnSlot) {
    if (!CheckSpawnSlot(clientId, spawnSlot)) return;
    AddRecords(clientId, publicId, playerName, flagId, profileImageId, deck, true, spawnSlot);
    std::shared_ptr<const BotBehaviourConfig> configCopy(config.Clone());
    StartCoroutine(CreateCarRoutine(CarKind::Bot, clientId, _currentState->carStates->At(clientId), std::move(deck), std::move(configCopy),
                                    spawnSlot));
}

void ACircuitGameController::AddCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                                    const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, int spawnSlot) {
    if (!CheckSpawnSlot(clientId, spawnSlot)) return;
    AddRecords(clientId, publicId, playerName, flagId, profileImageId, deck, false, spawnSlot);
    StartCoroutine(CreateCarRoutine(CarKind::Remote, clientId, _currentState->carStates->At(clientId), std::move(deck), nullptr, spawnSlot));
}

Routine ACircuitGameController::CreateCarRoutine(CarKind kind, std::int16_t clientId, std::shared_ptr<RaceCarState> record,
                                                 std::shared_ptr<const PlayerDeck> deck, std::shared_ptr<const BotBehaviourConfig> config,
                                                 int spawnSlot) {
    // 1.
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    // A car removed (or replaced) while it waited is not created.
    const auto* current = _currentState->carStates ? _currentState->carStates->Find(clientId) : nullptr;
    if (current == nullptr || *current != record) co_return;
    if (!deck || !deck->Car) {
        Logger::LogError("[Race] Car {0} has no car in its deck; it is left out", clientId);
        RemoveCar(clientId);
        co_return;
    }
    const std::shared_ptr<const CarTemplate> carTemplate = TemplateFor(deck->Car.get());
    const auto& slots = _trackController->SpawnSlots();
    if (!carTemplate || static_cast<std::size_t>(spawnSlot) >= slots.size() || !slots[static_cast<std::size_t>(spawnSlot)]) {
        Logger::LogError("[Race] Car {0} cannot be placed (template or spawn slot {1} missing); it is left out", clientId, spawnSlot);
        RemoveCar(clientId);
        co_return;
    }
    // 2.
    const int bitId = 1 << (_sequentialCarsCount % 32);
    ++_sequentialCarsCount;
    // 4.
    const platform::engine::Transform& slot = *slots[static_cast<std::size_t>(spawnSlot)];
    const Vector3 position = slot.position() + Vector3(0.0f, 0.5f, 0.0f);
    const Quaternion rotation = slot.rotation();
    _spawns[static_cast<std::size_t>(spawnSlot)] = clientId;
    // 5.
    CarFactory factory(*_layerAssigner, _trackController, *_slipStreamingConfig, *_scene);
    ICar* car = nullptr;
    switch (kind) {
        case CarKind::Local:
            car = factory.CreateLocalICar(bitId, *carTemplate, transform(), position, rotation, NetworkData{_isServer, true, _online},
                                          PhysicsData{false}, deck->Deck);
            break;
        case CarKind::Remote:
            car = factory.CreateICar(bitId, *carTemplate, transform(), position, rotation, NetworkData{_isServer, false, false},
                                     PhysicsData{true}, deck->Deck);
            break;
        case CarKind::Bot:
            car = factory.CreateICar(bitId, *carTemplate, transform(), position, rotation, NetworkData{_isServer, true, false},
                                     PhysicsData{false}, deck->Deck);
            break;
    }
    car->gameObject()->AddComponent<DrivenCarAdapter>(*car, *_scene);
    // 6.
    switch (kind) {
        case CarKind::Local:
            _localPlayerCar = car;
            ConfigureICarAndAddToAllCars(clientId, *car, *deck);
            _hudVersus->PlayerJoined(clientId, record->name, spawnSlot, record->flagId, car->transform(), true);
            ConfigureLocalDependencies(clientId);
            break;
        case CarKind::Remote:
            if (!_isServer) _hudVersus->PlayerJoined(clientId, record->name, spawnSlot, record->flagId, car->transform(), false);
            ConfigureICarAndAddToAllCars(clientId, *car, *deck);
            break;
        case CarKind::Bot: {
            auto* bot = car->gameObject()->AddComponent<StateMachineBotHandler>();
            bot->Setup(*config);
            bot->SetNumberOfLaps(_matchConfig.NumberOfLaps);
            bot->SetRaceCarState(record);
            _inputHandlers.Set(clientId, bot);
            if (!_isServer) _hudVersus->PlayerJoined(clientId, record->name, spawnSlot, record->flagId, car->transform(), false);
            ConfigureICarAndAddToAllCars(clientId, *car, *deck);
            break;
        }
    }
}

void ACircuitGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck&) {
    car.LogicCache().OnDynamicCollisionEnter.Subscribe([this, id](CollisionInfo) {
        if (auto* stats = _raceAnalytics.cars.Find(id)) stats->AddDynamicCollision(_currentState->RaceTime);
    });
    car.LogicCache().OnStaticCollisionEnter.Subscribe([this, id](CollisionInfo) {
        if (auto* stats = _raceAnalytics.cars.Find(id)) stats->AddStaticCollision(_currentState->RaceTime);
    });
    _allCars->Set(id, &car);
    _healthCheckMap->AddCar(id);
}

void ACircuitGameController::ConfigureLocalDependencies(std::int16_t id) {
    ICar* car = _localPlayerCar.Get();
    if (car == nullptr) return;
    // 1 and 2.
    auto* handler = car->gameObject()->AddComponent<ArcadeCarInputHandler>();
    _inputHandlers.Set(id, handler);
    handler->SetNumberOfLaps(_matchConfig.NumberOfLaps);
    if (_currentState->carStates) {
        if (const auto* record = _currentState->carStates->Find(id)) handler->SetRaceCarState(*record);
    }
    handler->SetIHudInputController(_hudInput);
    if (_assistConfig) handler->UpdateAssists(*_assistConfig, *_preferences);
    // 3.
    OnLocalPlayerSpawned(*handler);
    // 4 belongs to the race camera, which a headless race has not. 5.
    _hudInput->SetCarFields(*car, *handler, car->transform());
    _hudInput->ShowControlTipsConditioned(false, -1.0f, false, false);
    // 6.
    _localPlayerBestTime = platform::engine::PlayerPrefs::GetFloat(BestLapKey(), 0.0f);
    // 7.
    _hudCommon->SetBestLapText(_localPlayerBestTime);
    _hudCommon->SetTimerText(0.0f);
    _hudCommon->SetLastLapText(0.0f);
    _hudCommon->SetSpeedText(0.0f);
    _hudCommon->SetLaps(1, _matchConfig.NumberOfLaps, _trackController->IsCircuit());
}

void ACircuitGameController::OnLocalPlayerSpawned(ArcadeCarInputHandler& handler) {
    if (!EventLocalPlayerSpawned.empty()) EventLocalPlayerSpawned.Invoke(handler);
}

std::string ACircuitGameController::BestLapKey() const { return std::string(BestLapKeyPrefix) + (_track ? _track->SceneName() : ""); }

void ACircuitGameController::RemoveCar(std::int16_t clientId) {
    // 1.
    if (ICar* car = Car(clientId)) {
        if (!_isServer) {
            _hudVersus->PlayerLeft(clientId);
            _hudCommon->PlayerLeft();
        }
        if (car->IsAlive()) Object::DestroyImmediate(car->gameObject());
        _allCars->Remove(clientId);
    }
    // A car still waiting for its creation leaves with its record too.
    if (_currentState->carStates) _currentState->carStates->Remove(clientId);
    // 2.
    if (_allDrivers) _allDrivers->Remove(clientId);
    _inputHandlers.Remove(clientId);
    if (_localPlayerClientId == clientId) _localPlayerCar = nullptr;
    // 3.
    if (_allCars && _allCars->Empty()) AbortRace();
    // 4.
    for (auto& slot : _spawns) {
        if (slot == clientId) slot = -1;
    }
}

// --- Countdown, start, finish, abort and release ----------------------------------------------

void ACircuitGameController::StartCountDownServer(std::function<void()>, float) {
    throw InvalidOperationException("This race mode has no server countdown.");
}

void ACircuitGameController::StartCountDownClient(std::function<void()>, float) {}

void ACircuitGameController::OnReceiveEmojiClient(int, std::int16_t) { throw InvalidOperationException("This race mode has no emojis."); }
void ACircuitGameController::OnReceiveDestroyAbilityClient(std::int16_t) { throw InvalidOperationException("This race mode has no abilities."); }
bool ACircuitGameController::OnReceiveUseAbility(int, std::int16_t, float, std::int16_t, Vector3) {
    throw InvalidOperationException("This race mode has no abilities.");
}
void ACircuitGameController::OnAbilityFinished(std::function<void(std::int16_t)>) { throw InvalidOperationException("This race mode has no abilities."); }
void ACircuitGameController::OnPlayerPressEmoji(std::function<void(int)>) { throw InvalidOperationException("This race mode has no emojis."); }
void ACircuitGameController::OnPlayerPressAbility(std::function<void(int)>) { throw InvalidOperationException("This race mode has no abilities."); }

void ACircuitGameController::StartRace() {
    _currentState->SetCurrentState(RaceState::State::Racing);
    int delay = 0;
    for (const auto& [id, handler] : _inputHandlers) {
        if (ACarInputHandler* driver = handler.Get()) {
            driver->Enabled = true;
            driver->Delay = delay;
        }
        ++delay;
    }
}

void ACircuitGameController::AbortRace() { _currentState->SetCurrentState(RaceState::State::Aborted); }

void ACircuitGameController::FinishRace() {
    _currentState->raceEndLapTimes = _carLapTimes;
    _currentState->SetCurrentState(RaceState::State::Finished);
    // The best lap the lap rule wrote reaches storage however the race finished.
    if (!_isServer) platform::engine::PlayerPrefs::Save();
}

void ACircuitGameController::Release() {
    Logger::LogInfo("Reset");
    if (_allCars) {
        for (auto& [id, car] : *_allCars) {
            if (car != nullptr && car->IsAlive()) Object::DestroyImmediate(car->gameObject());
        }
    }
    _allCars = nullptr;
    if (_scene) _scene->SetTriggerListener(nullptr);
    _trackPhysics.reset();
    _trackController = nullptr;
    Object::Destroy(gameObject());
    _spawns.fill(-1);
    if (_allDrivers) _allDrivers->Clear();
    _allDrivers = nullptr;
    _inputHandlers.Clear();
    _scenesLoaded = false;
    _currentState->SetCurrentState(RaceState::State::Ready);
    _currentState->carStates = nullptr;
    _localPlayerCar = nullptr;
    _finishRaceTimer = 0.0f;
    _sequentialCarsCount = 0;
    _countDownTimer = 0.0f;
    _waitingTimer = 0.0f;
    _firstRacerFinished = false;
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> ACircuitGameController::SyncRaceEnd(RaceState&, std::int32_t, std::int32_t,
                                                                                            std::shared_ptr<const ChestData>) {
    return std::nullopt;
}

void ACircuitGameController::SyncRaceState(const RaceState&) {}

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

// --- The physics step's blocks ----------------------------------------------------------------

bool ACircuitGameController::BeginStep() {
    if (!_currentState) return false;
    CheckAbortRace();
    CheckRaceEndedByTime();
    const RaceState::State state = _currentState->CurrentState();
    return state != RaceState::State::Aborted && state != RaceState::State::Ready && _allCars && _currentState->carStates;
}

void ACircuitGameController::CheckAbortRace() {
    if (_currentState->CurrentState() != RaceState::State::Waiting) return;
    _waitingTimer += Time::fixedDeltaTime();
    if (_waitingTimer > WaitingAbortTime) AbortRace();
}

void ACircuitGameController::CheckRaceEndedByTime() {
    if (_currentState->CurrentState() != RaceState::State::Racing) return;
    const float step = Time::fixedDeltaTime();
    _currentState->RaceTime += step;
    for (auto& [id, record] : *_currentState->carStates) record->lapTime += step;
    if (!_firstRacerFinished) return;
    _finishRaceTimer += step;
    if (_finishRaceTimer >= TimeToFinishRaceAfterFirst && _currentState->CurrentState() != RaceState::State::Finished) FinishRace();
}

void ACircuitGameController::UpdateCarPhysics() {
    for (auto& [id, car] : *_allCars) {
        RaceCarState* record = Record(id);
        if (record == nullptr) continue;
        if (!_online || record->isBot) car->SetExternalVarsFromState(*record->state);
        if (car->UpdatePhysicsClient()) _healthCheckMap->SolveHealth(id, _matchConfig.MatchId, _matchConfig.TourId, *car);
    }
}

void ACircuitGameController::SolveDynamicCollisions() {
    for (auto& [id, car] : *_allCars) {
        ICar* colliding = car->HasFollower() ? car->Follower().Get() : car;
        if (colliding != nullptr && !colliding->IgnoreCarToCarCollision()) _collidableCars.Add(&colliding->LogicCache());
    }
    _dynamicCollisionSolver->AggregateCollisionsResolution(_collidableCars);
    _collidableCars.Clear();
}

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
        // 1.
        const Vector3 ground = car->Body().GroundPosition();
        centre->Compute(ground);
        if (ideal != nullptr) ideal->Compute(ground);
        // 2.
        if (centre->CheckLapped()) Lapped(id);
        // The lap rule may have ended the race and released nothing, but it can remove no car.
        RaceCarState* record = Record(id);
        if (record == nullptr) continue;
        // 3.
        record->raceProgress = centre->Percentage() + static_cast<float>(record->lap);
        // 4.
        if (!_isServer && id != _localPlayerClientId && local != nullptr) {
            if (const auto* handler = _inputHandlers.Find(id); handler && *handler) {
                (*handler)->UpdateLocalPlayerPoint(record->raceProgress, local->raceProgress);
            }
        }
    }
}

void ACircuitGameController::OrderIdsByRaceProgress(int count) {
    auto at = [this](int i) -> RaceCarState& { return *_currentState->carStates->At(_orderedCarIds[static_cast<std::size_t>(i)]); };
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int i = 0; i < count - 1 - pass; ++i) {
            if (at(i).rank > at(i + 1).rank) std::swap(_orderedCarIds[static_cast<std::size_t>(i)], _orderedCarIds[static_cast<std::size_t>(i + 1)]);
        }
    }
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int i = 0; i < count - 1; ++i) {
            const RaceCarState& left = at(i);
            const RaceCarState& right = at(i + 1);
            if (left.finished || right.finished) continue;
            if (left.raceProgress < right.raceProgress) std::swap(_orderedCarIds[static_cast<std::size_t>(i)], _orderedCarIds[static_cast<std::size_t>(i + 1)]);
        }
    }
}

int ACircuitGameController::GetFirstCarStillRacingIndex() const {
    for (int i = 0; i < _orderedCount; ++i) {
        if (!_currentState->carStates->At(_orderedCarIds[static_cast<std::size_t>(i)])->finished) return i;
    }
    return _orderedCount - 1;
}

std::int16_t ACircuitGameController::GetCarAheadId(int i) const {
    const std::int16_t ahead = _orderedCarIds[static_cast<std::size_t>(std::max(i - 1, 0))];
    if (_currentState->carStates->At(ahead)->finished) return _orderedCarIds[static_cast<std::size_t>(i)];
    return ahead;
}

void ACircuitGameController::CalculateRubberbandFactor(const RaceCarState& carAhead, RaceCarState& carState) const {
    const float gap = (carAhead.raceProgress - carState.raceProgress) * _trackController->TrackLength();
    carState.state->RubberBandFactor = carState.isBot ? _rubberBand->GetAIRubberBand(gap) : _rubberBand->GetPlayerRubberBand(gap);
}

void ACircuitGameController::CalculateAndSetSlipstreamingFactor(RaceCarState& carState, int i) {
    ICar* car = Car(carState.clientId);
    if (car == nullptr) return;
    carState.state->SlipStreamingFactor = 0.0f;
    float factor = 0.0f;
    for (int j = 0; j < i; ++j) {
        ICar* ahead = Car(_orderedCarIds[static_cast<std::size_t>(j)]);
        if (ahead == nullptr || ahead->SlipStreaming() == nullptr) continue;
        factor = std::max(factor, car->CalculateSlipStreamingFactor(*ahead->SlipStreaming()));
    }
    car->SetSlipStreamingFactor(factor);
}

void ACircuitGameController::RankAndDistribute(bool copyCollided, bool distribute) {
    // 10.
    _orderedCount = 0;
    for (const auto& [id, record] : *_currentState->carStates) {
        if (_orderedCount == MaxCars) break;
        _orderedCarIds[static_cast<std::size_t>(_orderedCount++)] = id;
    }
    OrderIdsByRaceProgress(_orderedCount);
    // 11.
    const int first = GetFirstCarStillRacingIndex();
    const bool racing = _currentState->CurrentState() == RaceState::State::Racing;
    // 12.
    for (int i = std::max(first, 0); i < _orderedCount; ++i) {
        RaceCarState& record = *_currentState->carStates->At(_orderedCarIds[static_cast<std::size_t>(i)]);
        if (record.finished) continue;
        ICar* car = Car(record.clientId);
        if (car == nullptr) continue;
        record.rank = i + 1;
        if (copyCollided) {
            record.collided = car->CollisionFlagCache();
            car->SetCollisionFlagCache(false);
        }
        if (distribute) {
            CalculateRubberbandFactor(*_currentState->carStates->At(GetCarAheadId(i)), record);
            if (racing) CalculateAndSetSlipstreamingFactor(record, i);
        }
    }
}

void ACircuitGameController::StepRankedRace(bool copyCollided, bool distribute, RaceAbilities& abilities) {
    const RaceState::State state = _currentState->CurrentState();
    UpdateCarPhysics();
    SolveDynamicCollisions();
    UpdateStates();
    if (_trackController == nullptr) return;
    if (state == RaceState::State::Racing || state == RaceState::State::Countdown) {
        UpdateRaceProgress();
        if (!_currentState->carStates) return;
        RankAndDistribute(copyCollided, distribute);
    }
    // The lap rule may have finished the race.
    if (_currentState->CurrentState() == RaceState::State::Racing) abilities.Step(Time::fixedDeltaTime());
    if (_scene) _scene->UpdateTriggers();
}

void ACircuitGameController::RegisterLapTime(const RaceCarState& carState) {
    auto* times = _carLapTimes->Find(carState.clientId);
    if (times == nullptr) {
        const std::size_t laps = _trackController->IsCircuit() ? static_cast<std::size_t>(std::max(_matchConfig.NumberOfLaps, 0)) : 1u;
        _carLapTimes->Add(carState.clientId, std::vector<float>(laps, 0.0f));
        times = _carLapTimes->Find(carState.clientId);
    }
    const int index = carState.lap - 1;
    if (index >= 0 && static_cast<std::size_t>(index) < times->size()) (*times)[static_cast<std::size_t>(index)] = carState.lastLapTime;
}

bool ACircuitGameController::CountLap(std::int16_t id, RaceCarState*& record) {
    // 1.
    record = Record(id);
    if (record == nullptr || Car(id) == nullptr) return false;
    const bool circuit = _trackController->IsCircuit();
    // On a point-to-point track the line reports the lap on every step of the last segment:
    // the finish is taken once and its time kept.
    if (!circuit && record->finished) return false;
    // 2.
    record->lap += 1;
    if (circuit) {
        if (record->lap < 1) return false;
    } else {
        record->lap = 1;
    }
    // 3.
    record->lastLapTime = record->lapTime;
    record->lapTime = 0.0f;
    // 4.
    record->finished = circuit ? record->lap >= _matchConfig.NumberOfLaps : true;
    return true;
}

bool ACircuitGameController::UpdateBestLap(float lastLapTime) {
    if (_localPlayerBestTime < 1.0f || lastLapTime < _localPlayerBestTime) {
        const bool changed = _localPlayerBestTime != lastLapTime;
        _localPlayerBestTime = lastLapTime;
        return changed;
    }
    return false;
}

void ACircuitGameController::SaveBestLap() const { platform::engine::PlayerPrefs::SetFloat(BestLapKey(), _localPlayerBestTime); }

bool ACircuitGameController::AnyCarStillRacing() const {
    for (const auto& [id, record] : *_currentState->carStates) {
        if (!record->finished) return true;
    }
    return false;
}

void ACircuitGameController::ApplyLapRule(std::int16_t id, const LapRule& rule) {
    RaceCarState* record = nullptr;
    if (!CountLap(id, record)) return;
    if (record->finished) {
        if (rule.firstFinisherNotice && !_firstRacerFinished && id != _localPlayerClientId) _hudVersus->ShowFirstPlayerFinished();
        _firstRacerFinished = true;
    }
    RegisterLapTime(*record);
    record->Lapped();
    if (rule.finishWhenAllDone && !AnyCarStillRacing()) FinishRace();
    if (_isServer) return;
    if (auto* stats = _raceAnalytics.cars.Find(id)) stats->lapAnalytics[record->lap] = {record->rank, record->lastLapTime};
    if (id != _localPlayerClientId) return;
    if (UpdateBestLap(record->lastLapTime) && rule.saveBestLap) SaveBestLap();
    _hudCommon->SetBestLapText(_localPlayerBestTime);
    _hudCommon->SetLastLapText(record->lastLapTime);
    if (record->finished) {
        OnLocalPlayerFinished();
    } else {
        _hudCommon->SetLaps(record->lap + 1, _matchConfig.NumberOfLaps, _trackController->IsCircuit());
        _hudCommon->ShowLapTip(record->lap, _matchConfig.NumberOfLaps);
    }
}

bool ACircuitGameController::HandOverToAutopilot() {
    // A finished car that goes on crossing the line, or the server's state arriving after the
    // local finish, must not run it again.
    if (_localFinishRan) return false;
    _localFinishRan = true;
    DismissAllPopUps();
    DisableDriver(_localPlayerClientId);
    if (ICar* car = _localPlayerCar.Get()) {
        auto* autopilot = car->gameObject()->AddComponent<ArcadeBotHandler>();
        autopilot->Setup(BotBehaviourConfig(FinishedAutopilotThrust, 1.0f, 1.0f));
        autopilot->Enabled = true;
    }
    _cameraController->SetRaceOver();
    return true;
}

// --- Countdown and camera ---------------------------------------------------------------------

Routine ACircuitGameController::CountUp(std::function<void()> onEnd, float countDownFor) {
    _countDownTimer = 0.0f;
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    if (!_isServer) _hudCommon->StartCountDown(countDownFor, false);
    while (_countDownTimer < countDownFor) {
        _countDownTimer += Time::deltaTime();
        co_await platform::engine::NextFrame();
    }
    if (onEnd) onEnd();
}

void ACircuitGameController::StartTrackPreviewSequenceLoop() {
    if (_screens) _screens->GotoState(GameState::TrackPreview);
    std::vector<CameraKeyFrame> keyframes;
    for (const auto& point : _trackController->PreviewPath()) {
        if (point) keyframes.push_back({point->position(), point->rotation(), 70.0f});
    }
    _cameraController->StartPreviewSequence(std::move(keyframes), 20.0f, true);
}

void ACircuitGameController::PlayCountdownCameraStep(int count) {
    if (count == 1) {
        _cameraController->StopPreviewSequence();
        _cameraController->TrackSceneLoaded();
        return;
    }
    if (count != 2 && count != 3) return;
    const auto& slots = _trackController->SpawnSlots();
    const std::size_t index = static_cast<std::size_t>(_localPlayerSpawnSlot);
    if (index >= slots.size() || !slots[index]) return;
    const platform::engine::Transform& slot = *slots[index];
    const Vector3 up = Vector3::Up();
    const Vector3 right = slot.right();
    const Vector3 forward = slot.forward();
    const Vector3 base = slot.position() + up;
    std::vector<CameraKeyFrame> keyframes;
    if (count == 3) {
        const Quaternion facing = slot.rotation() * Quaternion::AngleAxis(180.0f, up);
        keyframes = {{base - right + forward * 2.0f, facing, 60.0f}, {base - right + forward * 4.0f, facing, 60.0f}};
    } else {
        const Quaternion side = slot.rotation() * Quaternion::AngleAxis(90.0f, up);
        keyframes = {{base + forward * 0.8f - right * 3.0f, side * Quaternion::AngleAxis(-2.0f, Vector3::Forward()), 60.0f},
                     {base - forward * 0.8f - right * 3.0f, side * Quaternion::AngleAxis(-10.0f, up), 80.0f}};
    }
    _cameraController->StartPreviewSequence(std::move(keyframes), 1.1f, false);
}

// --- Race end and the server's state ----------------------------------------------------------

void ACircuitGameController::TakeOwnIdentities(RaceState& state) const {
    if (!state.carStates) return;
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

void ACircuitGameController::MergeRaceState(const RaceState& state,
                                            const std::function<void(RaceCarState& local, const RaceCarState& received)>& alsoPerCar) {
    if (!_currentState->carStates) return;
    _currentState->RaceTime = state.RaceTime;
    if (!state.carStates) return;
    for (const auto& [id, received] : *state.carStates) {
        ICar* car = Car(id);
        RaceCarState* local = Record(id);
        if (car == nullptr || local == nullptr) continue;
        if (alsoPerCar) alsoPerCar(*local, *received);
        local->lap = std::max(local->lap, received->lap);
        local->raceProgress = std::max(local->raceProgress, received->raceProgress);
        local->lastLapTime = received->lastLapTime;
        car->ClientReceiveState(*received->state);
    }
}

// --- HUD --------------------------------------------------------------------------------------

void ACircuitGameController::UpdateRaceHud(bool everyCar) {
    if (_isServer || !_currentState || !_allCars || _allCars->Empty()) return;
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready) return;
    UpdateLocalPlayerUI();
    if (!everyCar || !_currentState->carStates) return;
    for (const auto& [id, record] : *_currentState->carStates) {
        if (record->rank > 0) UpdateCarStateUI(*record);
    }
}

void ACircuitGameController::UpdateLocalPlayerUI() {
    ICar* local = _localPlayerCar.Get();
    RaceCarState* record = Record(_localPlayerClientId);
    if (local == nullptr || record == nullptr) return;
    _hudCommon->SetTimerText(record->lapTime);
    _hudCommon->SetSpeedText(local->Rb().forwardSpeed);
    _hudVersus->SetPositionText(record->rank);
    int count = 0;
    for (auto& [id, car] : *_allCars) {
        const bool isLocal = id == _localPlayerClientId;
        if (RaceLineTracker* centre = car->CenterTrack()) _hudCommon->UpdatePlayerPos(centre->CurrentPoint().Point, isLocal, count);
        if (!isLocal) ++count;
    }
}

void ACircuitGameController::UpdateCarStateUI(const RaceCarState& carState) {
    ICar* local = _localPlayerCar.Get();
    RaceLineTracker* centre = local ? local->CenterTrack() : nullptr;
    if (centre != nullptr) {
        const float fraction = carState.raceProgress - std::floor(carState.raceProgress);
        _hudVersus->UpdateTagPos(carState.clientId, carState.rank, (fraction - centre->Percentage()) * centre->TrackLength());
    }
    _hudVersus->UpdatePosList(carState.clientId, carState.rank, carState.flagId, carState.name, carState.clientId == _localPlayerClientId);
    _hudVersus->UpdateTakeFlag(carState.rank, carState.finished);
}

// --- The server's input path ------------------------------------------------------------------

void ACircuitGameController::ServerReceiveInputs(std::int16_t clientId, UserInput* inputs, int count) {
    if (inputs == nullptr || count <= 0) return;
    // 1.
    const RaceState::State state = _currentState->CurrentState();
    ICar* car = Car(clientId);
    if (car == nullptr) return;
    // 2.
    for (int i = 0; i < count; ++i) {
        if (state != RaceState::State::Racing) inputs[i].Reset();
        car->ServerReceiveInput(inputs[i]);
        _healthCheckMap->SolveHealth(clientId, _matchConfig.MatchId, _matchConfig.TourId, *car);
    }
    // 3.
    car->ComputeLatency(NetworkClock::Time() - inputs[0].TimeStamp);
}

}  // namespace torvane
