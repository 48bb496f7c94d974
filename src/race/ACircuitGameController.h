#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "foundation/containers/FiniteArray.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "race/AGameController.h"
#include "race/CarSpawner.h"
#include "race/ICarVisual.h"
#include "race/IGameCameraController.h"
#include "race/IRaceScreens.h"
#include "race/LapRule.h"
#include "race/RaceHud.h"
#include "race/RaceRanking.h"
#include "race/health/HealthCheckMap.h"
#include "simulation/physics/DynamicCollisionSolver.h"
#include "simulation/track/TrackPhysics.h"

namespace torvane {

class ACarInputHandler;
class ArcadeCarInputHandler;
class CarLogicCache;
struct CarTemplate;
class IAssistPreferences;
class TrackController;

// The part of the race controller every lap race shares: set-up and the track, cars and
// drivers, the countdown hooks, start, finish, abort and release, the building blocks of the
// physics step, and the HUD hooks. The race order lives in RaceRanking, lap counting in
// LapRule, car creation in CarSpawner, the HUD controllers in RaceHud and the preview shots in
// PreviewCameraTables. The mode controllers derive from it.
class ACircuitGameController : public AGameController {
public:
    static constexpr int MaxCars = RaceRanking::MaxCars;
    static constexpr float WaitingAbortTime = 60.0f;            // s in Waiting before the race is abandoned
    static constexpr float TimeToFinishRaceAfterFirst = 10.0f;  // s after the first finisher
    static constexpr float DisconnectTimeout = 10.0f;           // s of pause before OnTimeout
    static constexpr const char* BestLapKeyPrefix = LapRule::BestLapKeyPrefix;
    // The local car's autopilot after its finish: half thrust, full brake.
    static constexpr float FinishedAutopilotThrust = 0.5f;
    // Who a car of a final state is when this controller has no record of it.
    static constexpr const char* UnknownRacerName = "-------";
    static constexpr const char* UnknownRacerFlag = "b7dc3108-d58e-5448-8bf4-2a021f43049b";
    static constexpr const char* UnknownRacerProfileImage = "132f6dfb-0fc4-e40a-7a4a-e54102f2201d";

    ACircuitGameController();
    ~ACircuitGameController() override;

    using InputHandlerMap = ClientIdMap<platform::engine::Ref<ACarInputHandler>>;

    // Raised when the local car and its driver are ready.
    platform::engine::Event<ArcadeCarInputHandler&> EventLocalPlayerSpawned;

    void SetClientOnlyDependencies(std::shared_ptr<IRaceScreens> screens, std::shared_ptr<const AssistConfig> assistConfig,
                                   std::shared_ptr<const IAssistPreferences> preferences) override;
    void Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig, std::shared_ptr<const RubberBand> rubberBand,
               bool isServer, bool online, std::shared_ptr<const ILayerAssigner> layerAssigner,
               const GameData::SlipStreamingConfig& slipStreamingConfig) override;
    void AddLocalPlayerCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                           const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, int spawnSlot) override;
    void AddBotCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                   const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, const BotBehaviourConfig& config,
                   int spawnSlot) override;
    void AddCar(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                const UniqueId& profileImageId, std::shared_ptr<const PlayerDeck> deck, int spawnSlot) override;
    void RemoveCar(std::int16_t clientId) override;
    void StartCountDownServer(std::function<void()> onEnd, float countDownFor) override;
    void StartCountDownClient(std::function<void()> onEnd, float countDownFor) override;
    void OnReceiveEmojiClient(int emojiId, std::int16_t senderClientId) override;
    void OnReceiveDestroyAbilityClient(std::int16_t abilityId) override;
    bool OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) override;
    void OnAbilityFinished(std::function<void(std::int16_t)> callback) override;
    void OnPlayerPressEmoji(std::function<void(int)> callback) override;
    void OnPlayerPressAbility(std::function<void(int)> callback) override;
    void StartRace() override;
    void AbortRace() override;
    void Release() override;
    std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                        std::shared_ptr<const ChestData> chest) override;
    void SyncRaceState(const RaceState& state) override;
    void ServerReceiveInputs(std::int16_t clientId, UserInput* inputs, int count) override;

    bool IsServer() const { return _isServer; }
    bool Online() const { return _online; }
    bool ScenesLoaded() const { return _scenesLoaded; }
    const TrackController* GetTrackController() const { return _trackController; }
    const MatchConfig& GetMatchConfig() const { return _matchConfig; }
    std::int16_t LocalPlayerClientId() const { return _localPlayerClientId; }
    ICar* LocalPlayerCar() const;
    float LocalPlayerBestTime() const { return _lapRule.BestLapTime(); }
    const std::array<std::int16_t, MaxCars>& Spawns() const { return _spawns; }
    int SequentialCarsCount() const { return _spawner ? _spawner->SequentialCarsCount() : 0; }
    // The drivers this controller runs: the local player's and the bots'.
    const InputHandlerMap& InputHandlers() const { return _inputHandlers; }
    platform::engine::PhysicsScene& Scene() const { return *_scene; }
    // The lap times registered so far, by car.
    const std::shared_ptr<RaceState::LapTimes>& CarLapTimes() const { return _lapRule.LapTimes(); }
    // The local finish (autopilot, race-over camera) has run in this race.
    bool LocalFinishRan() const { return _localFinishRan; }
    // The application's pause and resume, with the trusted clock's reading; exposed so the
    // time-out rule can be driven with any clock.
    void NotePause(std::chrono::system_clock::time_point now) { _pausedTime = now; }
    void NoteResume(std::chrono::system_clock::time_point now);

protected:
    // Mode hooks.
    virtual void InitClientAssets();
    virtual void SetupHud() = 0;
    virtual void Lapped(std::int16_t id) = 0;
    virtual void UpdateMaxSpawnSlot(int spawnSlot) { _maxSpawnSlot = std::max(_maxSpawnSlot, spawnSlot); }
    virtual void ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck);
    virtual void ConfigureLocalDependencies(std::int16_t id);
    virtual void OnLocalPlayerSpawned(ArcadeCarInputHandler& handler);
    // The lap rule's end for the local car's last lap.
    virtual void OnLocalPlayerFinished() {}
    // Takes the car, its record, driver and spawn slot out of the race; the modes also forget
    // what they registered for it. RemoveCar adds the abort when no car is left.
    virtual void ForgetCar(std::int16_t clientId);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // The opening of every mode's physics step: the abort and time checks, then false when the
    // step goes no further (no race state, aborted, not set up, no cars).
    bool BeginStep();
    // The blocks of the physics step, in the order they run.
    void CheckAbortRace();
    void CheckRaceEndedByTime();
    void FinishRace();
    void UpdateCarPhysics();
    void SolveDynamicCollisions();
    // The caches of the cars that take part in car-to-car collisions, or of every car; a
    // follower's for its car.
    void CollectCollidableCars(bool everyCar);
    void UpdateStates();
    void UpdateRaceProgress();
    // Ranks every unfinished car and, by the options, hands out its collision flag and factors.
    void RankAndDistribute(const RaceRanking::Options& options);
    // The step of the ranked races (versus, tutorial) after its opening: the cars move, collide
    // and report their states; while the race counts down or runs they are tracked, ranked and
    // handed their factors. False when the step ends there (no track, no records); the mode
    // then steps its abilities and calls UpdateTriggers.
    bool StepRankedRace(const RaceRanking::Options& options);
    // The track's trigger volumes report what this step's movement set off.
    void UpdateTriggers();

    // The lap rule shared by the modes: a crossing that counts a lap is timed, may finish the
    // car and the race, and on a client feeds the statistics, the best lap and the HUD.
    void ApplyLapRule(std::int16_t id, const LapRule::Options& options);
    std::string BestLapKey() const;
    bool AnyCarStillRacing() const;

    // The plain countdown: once the scenes are in (and, on a client, with the HUD's countdown
    // started) the frame time is added up to countDownFor, then onEnd runs.
    platform::engine::Routine CountUp(std::function<void()> onEnd, float countDownFor);
    // The track preview before the cars come: the track-preview state and the camera along the
    // track's preview path, looping.
    void StartTrackPreviewSequenceLoop();
    // Countdown 3 and 2 move the camera around the local car's spawn slot; 1 ends the preview
    // and brings the race scene's camera back. Other counts do nothing.
    void PlayCountdownCameraStep(int count);
    // The start of the local finish of the versus and tutorial races: pop-ups closed, the
    // player's driver off and the half-thrust autopilot on, the camera in its race-over mode.
    // False, and nothing done, once it has run in this race.
    bool HandOverToAutopilot();

    // The race end: every record of the final state takes this controller's name, flag and
    // profile image of the car, or those of an unknown racer.
    void TakeOwnIdentities(RaceState& state) const;
    // The race end: each car's statistics and driver take its final rank (or 1 for everyone)
    // and its driver the race-end lap times. Returns the drivers.
    std::vector<std::shared_ptr<DriverInfo>> PlaceDrivers(const RaceState& state, bool everyoneFirst);
    std::vector<std::shared_ptr<DriverInfo>> DriverList() const;
    // Follows a server's state: its race time, and for every car both have, lap and progress
    // that never go back, the last lap time and a copy of its car state. alsoPerCar runs first
    // for each such car.
    void MergeRaceState(const RaceState& state,
                        const std::function<void(RaceCarState& local, const RaceCarState& received)>& alsoPerCar = {});

    // Back to the do-nothing HUD controllers.
    void CleanHud();
    // The HUD controllers of a state, taken, with the controls button bound to the controls
    // pop-up; none without screens.
    IRaceScreens::HudControllers TakeHudOf(GameState state);
    // Each frame on a client while the race runs: the local car's HUD and, with everyCar, the
    // tag and the position-list row of every ranked car.
    void UpdateRaceHud(bool everyCar);
    void DisableDriver(std::int16_t id) const;
    void ShowControlsPopUp() {}
    void DismissAllPopUps();

    RaceCarState* Record(std::int16_t id) const;
    ICar* Car(std::int16_t id) const;

    // What the modes reach: the HUD (the do-nothing controllers on the server and before the
    // HUD exists), the application's screens (none on the server), the race camera and the
    // match's physics layers.
    const std::shared_ptr<IHudCommonController>& HudCommon() const { return _hud.Common(); }
    const std::shared_ptr<IHudVersusController>& HudVersus() const { return _hud.Versus(); }
    const std::shared_ptr<IHudInputController>& HudInput() const { return _hud.Input(); }
    IRaceScreens* Screens() const { return _screens.get(); }
    IGameCameraController& CameraController() const { return *_cameraController; }
    const ILayerAssigner& LayerAssigner() const { return *_layerAssigner; }
    int MaxSpawnSlot() const { return _maxSpawnSlot; }

private:
    enum class CarKind { Local, Remote, Bot };

    bool LoadTrack();
    platform::engine::Routine LoadClientTrackRoutine();

    bool CheckSpawnSlot(std::int16_t clientId, int spawnSlot) const;
    void AddRecords(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                    const UniqueId& profileImageId, const std::shared_ptr<const PlayerDeck>& deck, bool isBot, int spawnSlot);
    // Waits for the scenes, then creates the car; a car that cannot be created leaves the race.
    platform::engine::Routine CreateCarRoutine(CarKind kind, std::int16_t clientId, std::shared_ptr<RaceCarState> record,
                                               std::shared_ptr<const PlayerDeck> deck, std::shared_ptr<const BotBehaviourConfig> config,
                                               int spawnSlot);
    // The car on its slot with its driver, registered with the race and the HUD.
    void CreateCar(CarKind kind, std::int16_t clientId, const std::shared_ptr<RaceCarState>& record, const PlayerDeck& deck,
                   const BotBehaviourConfig* config, int spawnSlot, const CarTemplate& carTemplate,
                   const platform::engine::Transform& slot);
    // A car left out of the race before it drove: the others go on, and a race left with no car
    // at all is abandoned.
    void LeaveOut(std::int16_t clientId);
    // A client's visual of the car, from its car's visual template, feeding the car's drift and
    // surface times; none where no visual is registered or the template is missing.
    void SpawnAndConfigureCarVisual(std::int16_t clientId, ICar& car, const CarData* carData);

    std::shared_ptr<const TrackData> _track;
    MatchConfig _matchConfig;
    std::shared_ptr<const AssistConfig> _assistConfig;
    std::shared_ptr<const IAssistPreferences> _preferences;
    std::shared_ptr<const RubberBand> _rubberBand;
    platform::engine::Ref<ICar> _localPlayerCar;
    std::int16_t _localPlayerClientId = -1;
    InputHandlerMap _inputHandlers;
    ClientIdMap<platform::engine::Ref<ICarVisual>> _carVisuals;
    std::unique_ptr<TrackPhysics> _trackPhysics;
    const TrackController* _trackController = nullptr;
    RaceHud _hud;
    std::shared_ptr<IGameCameraController> _cameraController;
    std::array<std::int16_t, MaxCars> _spawns{};
    float _waitingTimer = 0.0f;
    float _finishRaceTimer = 0.0f;
    bool _firstRacerFinished = false;
    RaceRanking _ranking;
    LapRule _lapRule;
    std::shared_ptr<IRaceScreens> _screens;
    std::shared_ptr<const GameData::SlipStreamingConfig> _slipStreamingConfig;
    std::shared_ptr<const ILayerAssigner> _layerAssigner;
    // Shared with the cars' drivers, whose car colliders live in it.
    std::shared_ptr<platform::engine::PhysicsScene> _scene;
    std::unique_ptr<DynamicCollisionSolver> _dynamicCollisionSolver;
    // Made once the track is in; it counts the cars created.
    std::optional<CarSpawner> _spawner;
    FiniteArray<CarLogicCache*> _collidableCars{MaxCars};
    std::unique_ptr<ICarHealthCheckerMap> _healthCheckMap = std::make_unique<NullHealthCheckerMap>();
    int _localPlayerSpawnSlot = 0;
    int _maxSpawnSlot = 0;
    std::optional<std::chrono::system_clock::time_point> _pausedTime;
    bool _isServer = false;
    bool _online = false;
    bool _scenesLoaded = false;
    bool _localFinishRan = false;
};

}  // namespace torvane
