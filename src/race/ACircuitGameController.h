#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "foundation/FiniteArray.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "race/AGameController.h"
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

    ACircuitGameController();
    ~ACircuitGameController() override;

    using InputHandlerMap = ClientIdMap<platform::engine::Ref<ACarInputHandler>>;

    // Raised when the local car and its driver are ready.
    ObserverList<ArcadeCarInputHandler&> EventLocalPlayerSpawned;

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

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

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

    // HUD, each frame on a client.
    void UpdateLocalPlayerUI();
    void UpdateCarStateUI(const RaceCarState& carState);
    void CleanHud();
    // Takes the HUD controllers a state offers; the do-nothing ones stay where it has none.
    void TakeHud(const IRaceScreens::HudControllers& hud);
    // The local player's driver, none before its car exists or once it is gone.
    ArcadeCarInputHandler* LocalPlayerHandler() const;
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
