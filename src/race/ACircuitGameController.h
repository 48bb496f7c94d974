#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "foundation/FiniteArray.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "race/AGameController.h"
#include "race/IGameCameraController.h"
#include "race/IRaceScreens.h"
#include "race/health/HealthCheckMap.h"
#include "race/hud/IHudCommonController.h"
#include "race/hud/IHudVersusController.h"
#include "driving/input/IHudInputController.h"
#include "simulation/physics/DynamicCollisionSolver.h"
#include "simulation/track/TrackPhysics.h"

namespace torvane {

class ACarInputHandler;
class ArcadeCarInputHandler;
class CarLogicCache;
class IAssistPreferences;
class RaceAbilities;
class TrackController;

// The part of the race controller every lap race shares: set-up and the track, cars and
// drivers, the countdown hooks, start, finish, abort and release, the building blocks of the
// physics step, and the HUD hooks. The mode controllers derive from it.
class ACircuitGameController : public AGameController {
public:
    static constexpr int MaxCars = 8;
    static constexpr float WaitingAbortTime = 60.0f;             // s in Waiting before the race is abandoned
    static constexpr float TimeToFinishRaceAfterFirst = 10.0f;   // s after the first finisher
    static constexpr float DisconnectTimeout = 10.0f;            // s of pause before OnTimeout
    static constexpr const char* BestLapKeyPrefix = "bestLapTime";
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
    float LocalPlayerBestTime() const { return _localPlayerBestTime; }
    const std::array<std::int16_t, MaxCars>& Spawns() const { return _spawns; }
    int SequentialCarsCount() const { return _sequentialCarsCount; }
    // The drivers this controller runs: the local player's and the bots'.
    const InputHandlerMap& InputHandlers() const { return _inputHandlers; }
    platform::engine::PhysicsScene& Scene() const { return *_scene; }
    // The lap times registered so far, by car.
    const std::shared_ptr<RaceState::LapTimes>& CarLapTimes() const { return _carLapTimes; }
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
    void UpdateStates();
    void UpdateRaceProgress();
    void OrderIdsByRaceProgress(int count);
    int GetFirstCarStillRacingIndex() const;
    std::int16_t GetCarAheadId(int i) const;
    void CalculateRubberbandFactor(const RaceCarState& carAhead, RaceCarState& carState) const;
    void CalculateAndSetSlipstreamingFactor(RaceCarState& carState, int i);
    void RegisterLapTime(const RaceCarState& carState);
    // Ranks every unfinished car and hands out the factors; the versus step also copies the
    // per-step collision flags.
    void RankAndDistribute(bool copyCollided, bool distribute);
    // The step of the ranked races (versus, tutorial) after its opening: the cars move, collide
    // and report their states; while the race counts down or runs they are tracked, ranked and
    // handed their factors (as RankAndDistribute); while it runs the abilities step too.
    void StepRankedRace(bool copyCollided, bool distribute, RaceAbilities& abilities);
    int OrderedCount() const { return _orderedCount; }
    std::int16_t OrderedId(int i) const { return _orderedCarIds[static_cast<std::size_t>(i)]; }

    // The lap rule shared by the modes: false when the crossing counts no lap (no record, no
    // car, the start crossing on a circuit, a car already finished on a point-to-point
    // track); otherwise the lap is counted and timed and `finished` set.
    bool CountLap(std::int16_t id, RaceCarState*& record);
    // The local car's best lap: a best below 1 s counts as none; true when it changed.
    bool UpdateBestLap(float lastLapTime);
    void SaveBestLap() const;
    std::string BestLapKey() const;
    bool AnyCarStillRacing() const;
    // The lap rule the modes share; what tells them apart is in the options.
    struct LapRule {
        // The versus HUD tells of a first finisher other than the local car.
        bool firstFinisherNotice = true;
        // The race finishes in the step in which its last car does.
        bool finishWhenAllDone = true;
        // A new local best lap is written to the preference store.
        bool saveBestLap = true;
    };
    void ApplyLapRule(std::int16_t id, const LapRule& rule);

    // The plain countdown: once the scenes are in (and, on a client, with the HUD's countdown
    // started) the frame time is added up to countDownFor, then onEnd runs.
    platform::engine::Routine CountUp(std::function<void()> onEnd, float countDownFor);
    // The track preview before the cars come: the track-preview state and the camera along the
    // track's preview path, a pair of poses per 20 s, looping.
    void StartTrackPreviewSequenceLoop();
    // Countdown steps 3 and 2 move the camera around the local car's spawn slot; step 1 ends
    // the preview and brings the race scene's camera back. Other steps do nothing.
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
    void MergeRaceState(const RaceState& state, const std::function<void(RaceCarState& local, const RaceCarState& received)>& alsoPerCar = {});

    // HUD, each frame on a client.
    void UpdateLocalPlayerUI();
    void UpdateCarStateUI(const RaceCarState& carState);
    void CleanHud();
    // Takes the HUD controllers a state offers; the do-nothing ones stay where it has none.
    void TakeHud(const IRaceScreens::HudControllers& hud);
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

    std::shared_ptr<const TrackData> _track;
    MatchConfig _matchConfig;
    std::shared_ptr<const AssistConfig> _assistConfig;
    std::shared_ptr<const IAssistPreferences> _preferences;
    std::shared_ptr<const RubberBand> _rubberBand;
    platform::engine::Ref<ICar> _localPlayerCar;
    std::int16_t _localPlayerClientId = -1;
    float _localPlayerBestTime = 0.0f;
    InputHandlerMap _inputHandlers;
    std::shared_ptr<RaceState::LapTimes> _carLapTimes;
    std::unique_ptr<TrackPhysics> _trackPhysics;
    const TrackController* _trackController = nullptr;
    std::shared_ptr<IHudCommonController> _hudCommon;
    std::shared_ptr<IHudVersusController> _hudVersus;
    std::shared_ptr<IHudInputController> _hudInput;
    std::shared_ptr<IGameCameraController> _cameraController;
    std::array<std::int16_t, MaxCars> _spawns{};
    int _sequentialCarsCount = 0;
    float _countDownTimer = 0.0f;
    float _waitingTimer = 0.0f;
    float _finishRaceTimer = 0.0f;
    bool _firstRacerFinished = false;
    std::array<std::int16_t, MaxCars> _orderedCarIds{};
    int _orderedCount = 0;
    std::shared_ptr<IRaceScreens> _screens;
    std::shared_ptr<const GameData::SlipStreamingConfig> _slipStreamingConfig;
    std::shared_ptr<const ILayerAssigner> _layerAssigner;
    // Shared with the cars' drivers, whose car colliders live in it.
    std::shared_ptr<platform::engine::PhysicsScene> _scene;
    std::unique_ptr<DynamicCollisionSolver> _dynamicCollisionSolver;
    FiniteArray<CarLogicCache*> _collidableCars{MaxCars};
    std::unique_ptr<ICarHealthCheckerMap> _healthCheckMap = std::make_unique<NullHealthCheckerMap>();
    int _localPlayerSpawnSlot = 0;
    int _maxSpawnSlot = 0;
    std::optional<std::chrono::system_clock::time_point> _pausedTime;
    bool _isServer = false;
    bool _online = false;
    bool _scenesLoaded = false;
    bool _localFinishRan = false;

private:
    enum class CarKind { Local, Remote, Bot };

    void AddRecords(std::int16_t clientId, const UniqueId& publicId, const std::string& playerName, const UniqueId& flagId,
                    const UniqueId& profileImageId, const std::shared_ptr<const PlayerDeck>& deck, bool isBot, int spawnSlot);
    bool CheckSpawnSlot(std::int16_t clientId, int spawnSlot) const;
    platform::engine::Routine CreateCarRoutine(CarKind kind, std::int16_t clientId, std::shared_ptr<RaceCarState> record,
                                               std::shared_ptr<const PlayerDeck> deck, std::shared_ptr<const BotBehaviourConfig> config,
                                               int spawnSlot);
    platform::engine::Routine LoadClientTrackRoutine();
    bool LoadTrack();
};

}  // namespace torvane
