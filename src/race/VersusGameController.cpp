#include "race/VersusGameController.h"

#include <cmath>

#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "platform/engine/core/Time.h"
#include "race/PlayerDeck.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::Time;

namespace {

constexpr float kSendRate = 0.1f;
const char* kUnknownName = "-------";
const char* kUnknownFlag = "b7dc3108-d58e-5448-8bf4-2a021f43049b";
const char* kUnknownProfileImage = "132f6dfb-0fc4-e40a-7a4a-e54102f2201d";

}  // namespace

std::unique_ptr<AbilitySystem> VersusGameController::CreateAbilitySystem(bool isServer, bool online) const {
    auto config = _matchConfig.AbilityConfig ? _matchConfig.AbilityConfig : std::make_shared<const GameData::AbilityConfig>();
    AbilityEnvironment environment;
    environment.Scene = _scene.get();
    environment.NetTime = [] { return NetworkClock::Time(); };
    return std::make_unique<AbilitySystem>(std::move(config), isServer, online, environment);
}

void VersusGameController::Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig,
                                 std::shared_ptr<const RubberBand> rubberBand, bool isServer, bool online,
                                 std::shared_ptr<const ILayerAssigner> layerAssigner, const GameData::SlipStreamingConfig& slipStreamingConfig) {
    _matchConfig = matchConfig;
    ACircuitGameController::Setup(std::move(track), matchConfig, std::move(rubberBand), isServer, online, std::move(layerAssigner),
                                  slipStreamingConfig);
    _abilitySystem = CreateAbilitySystem(isServer, online);
}

void VersusGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) {
    ACircuitGameController::ConfigureICarAndAddToAllCars(id, car, deck);
    if (_abilitySystem && _currentState->carStates) {
        _abilitySystem->RegisterPlayer(id, _currentState->carStates->At(id), {}, deck.Deck.Abilities, car.CurrentCarInfo().MaxEnergyUnits());
    }
}

void VersusGameController::ConfigureLocalDependencies(std::int16_t id) {
    ACircuitGameController::ConfigureLocalDependencies(id);
    if (_abilitySystem) _hudVersus->SetupAbilities(_abilitySystem->GetPlayerAbilities(id));
}

void VersusGameController::RemoveCar(std::int16_t clientId) {
    ACircuitGameController::RemoveCar(clientId);
    if (_abilitySystem) _abilitySystem->UnregisterPlayer(clientId);
}

void VersusGameController::Release() {
    ACircuitGameController::Release();
    if (_abilitySystem) _abilitySystem->Release();
    _pressedEmojiCallback = nullptr;
    _pressedAbilityCallback = nullptr;
}

void VersusGameController::SetupHud() {
    if (!_screens) return;
    const IRaceScreens::HudControllers hud = _screens->GetHud(GameState::HudVersusState);
    TakeHud(hud);
    _hudCommon->OnControlsPopUpClicked().Subscribe([this] { ShowControlsPopUp(); });
    _hudVersus->OnEmojiSent().Subscribe([this](int emoji) {
        if (_pressedEmojiCallback) _pressedEmojiCallback(emoji);
    });
    _hudVersus->OnAbilitySent().Subscribe([this](int slot) { LocalPlayerSentAbility(slot); });
}

void VersusGameController::LocalPlayerSentAbility(int slot) {
    if (_pressedAbilityCallback) _pressedAbilityCallback(slot);
}

bool VersusGameController::OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) {
    if (!_abilitySystem) return false;
    return _abilitySystem->UseAbility(index, ownerId, abilityId, netTime, position, *_layerAssigner);
}

void VersusGameController::OnReceiveDestroyAbilityClient(std::int16_t abilityId) {
    if (_abilitySystem) _abilitySystem->DestroyBehaviour(abilityId);
}

void VersusGameController::OnAbilityFinished(std::function<void(std::int16_t)> callback) {
    if (_abilitySystem && callback) _abilitySystem->OnFinishAbility.Subscribe(std::move(callback));
}

void VersusGameController::OnReceiveEmojiClient(int emojiId, std::int16_t senderClientId) { _hudVersus->ShowEmoji(senderClientId, emojiId); }

// --- Countdowns -------------------------------------------------------------------------------

void VersusGameController::StartCountDownServer(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(ServerCountdown(std::move(onEnd), countDownFor));
}

Routine VersusGameController::ServerCountdown(std::function<void()> onEnd, float countDownFor) {
    _countDownTimer = 0.0f;
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    while (_countDownTimer < countDownFor) {
        _countDownTimer += Time::deltaTime();
        co_await platform::engine::NextFrame();
    }
    if (onEnd) onEnd();
}

void VersusGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(ClientCountdown(std::move(onEnd), countDownFor));
}

Routine VersusGameController::ClientCountdown(std::function<void()> onEnd, float countDownFor) {
    // 1.
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    // 2.
    _countDownTimer = countDownFor;
    const float previewStart = countDownFor - 1.0f;
    int currentCount = static_cast<int>(MatchConfig::CountdownDisplayTime);
    bool carsPreviewPlaying = false;
    // 3.
    while (true) {
        if (_countDownTimer <= 0.0f) {
            if (onEnd) onEnd();
            co_return;
        }
        _countDownTimer -= Time::deltaTime();
        if (_countDownTimer < previewStart && !carsPreviewPlaying) {
            if (_screens) _screens->GotoState(GameState::HudVersusState);
            _hudCommon->SetCountdownHud(!_online);
            _hudCommon->StartCountDown(_countDownTimer, true);
            carsPreviewPlaying = true;
        } else if (currentCount == static_cast<int>(std::ceil(_countDownTimer))) {
            PlayCountdownPreviewSequence(currentCount);
            --currentCount;
        }
        co_await platform::engine::NextFrame();
    }
}

void VersusGameController::PlayCountdownPreviewSequence(int count) {
    // The camera moves of 3 and 2 belong to the race camera, which a headless race has not.
    if (count != 1) return;
    _hudCommon->SetRaceHud(!_online);
    _hudVersus->StartFilterPosList();
    _hudVersus->ShowChatButton(_online);
}

// --- The step ---------------------------------------------------------------------------------

void VersusGameController::FixedUpdate() {
    // 1 to 4.
    if (!_currentState) return;
    CheckAbortRace();
    CheckRaceEndedByTime();
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready || !_allCars || !_currentState->carStates) return;
    // 5 to 7.
    UpdateCarPhysics();
    SolveDynamicCollisions();
    UpdateStates();
    // 8.
    if (_trackController == nullptr) return;
    if (state != RaceState::State::Racing && state != RaceState::State::Countdown) return;
    // 9.
    UpdateRaceProgress();
    if (!_currentState->carStates) return;
    // 10 to 12.
    RankAndDistribute(true, _isServer || !_online);
    // 13.
    if (_currentState->CurrentState() == RaceState::State::Racing && _abilitySystem) _abilitySystem->Update(Time::fixedDeltaTime());
    if (_scene) _scene->UpdateTriggers();
}

void VersusGameController::Update() {
    if (_isServer || !_currentState || !_allCars || _allCars->Empty()) return;
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready) return;
    UpdateHud();
}

void VersusGameController::UpdateHud() {
    UpdateLocalPlayerUI();
    for (const auto& [id, record] : *_currentState->carStates) {
        if (record->rank > 0) UpdateCarStateUI(*record);
    }
}

void VersusGameController::Lapped(std::int16_t id) {
    RaceCarState* record = nullptr;
    // 1 to 5.
    if (!CountLap(id, record)) return;
    // 6.
    if (record->finished) {
        if (!_firstRacerFinished && id != _localPlayerClientId) _hudVersus->ShowFirstPlayerFinished();
        _firstRacerFinished = true;
    }
    // 7.
    RegisterLapTime(*record);
    record->Lapped();
    // 8.
    if (!AnyCarStillRacing()) FinishRace();
    // 9.
    if (_isServer) return;
    // 10.
    if (auto* stats = _raceAnalytics.cars.Find(id)) stats->lapAnalytics[record->lap] = {record->rank, record->lastLapTime};
    // 11.
    if (id != _localPlayerClientId) return;
    if (UpdateBestLap(record->lastLapTime)) SaveBestLap();
    _hudCommon->SetBestLapText(_localPlayerBestTime);
    _hudCommon->SetLastLapText(record->lastLapTime);
    if (record->finished) {
        OnLocalPlayerFinished();
    } else {
        _hudCommon->SetLaps(record->lap + 1, _matchConfig.NumberOfLaps, _trackController->IsCircuit());
        _hudCommon->ShowLapTip(record->lap, _matchConfig.NumberOfLaps);
    }
}

void VersusGameController::OnLocalPlayerFinished() {
    // Once per race: a finished car that goes on crossing the line, or the server's state
    // arriving after the local finish, must not run it again.
    if (_localFinishRan) return;
    _localFinishRan = true;
    // 1 and 2.
    DismissAllPopUps();
    DisableDriver(_localPlayerClientId);
    // 3.
    if (ICar* car = _localPlayerCar.Get()) {
        auto* autopilot = car->gameObject()->AddComponent<ArcadeBotHandler>();
        autopilot->Setup(BotBehaviourConfig(FinishedAutopilotThrust, 1.0f, 1.0f));
        autopilot->Enabled = true;
    }
    // 5 and 6.
    CleanHud();
    if (_screens) _screens->GotoState(GameState::RaceFinished);
    // 8.
    if (!_online) {
        if (RaceCarState* record = Record(_localPlayerClientId)) OnReceiveCarState(*record);
    }
}

void VersusGameController::OnReceiveCarState(const RaceCarState& record) {
    if (!record.finished || record.clientId != _localPlayerClientId || _officialFinishPosition) return;
    _officialFinishPosition = record.rank;
    StartCoroutine(OfficialPositionRoutine());
}

Routine VersusGameController::OfficialPositionRoutine() {
    // 1.
    if (_screens && _screens->CurrentState() != GameState::RaceFinished) OnLocalPlayerFinished();
    // 2.
    const float start = Time::time();
    while (!_raceEndReceived && !_officialFinishPosition) co_await platform::engine::NextFrame();
    // 3.
    co_await platform::engine::WaitForSeconds(std::clamp(1.0f - (Time::time() - start), 0.0f, 1.0f));
    // 4.
    if (_raceEndReceived) co_return;
    if (_screens && _officialFinishPosition) _screens->ShowFinalPosition(*_officialFinishPosition);
}

// --- Online client and race end -------------------------------------------------------------

void VersusGameController::SyncCarState(RaceCarState& local, const RaceCarState& server, ICar& car) {
    local.lap = std::max(local.lap, server.lap);
    local.raceProgress = std::max(local.raceProgress, server.raceProgress);
    local.lastLapTime = server.lastLapTime;
    local.Energy = server.Energy;
    local.AffectingIds = server.AffectingIds;
    car.ClientReceiveState(*server.state);
}

void VersusGameController::SyncRaceState(const RaceState& state) {
    if (!_currentState->carStates) return;
    _currentState->RaceTime = state.RaceTime;
    if (!state.carStates) return;
    for (const auto& [id, server] : *state.carStates) {
        ICar* car = Car(id);
        RaceCarState* local = Record(id);
        if (car == nullptr || local == nullptr) continue;
        OnReceiveCarState(*server);
        SyncCarState(*local, *server, *car);
    }
}

std::vector<std::shared_ptr<DriverInfo>> VersusGameController::ApplyRaceEnd(RaceState& state) {
    DismissAllPopUps();
    if (state.carStates) {
        for (auto& [id, server] : *state.carStates) {
            if (auto* stats = _raceAnalytics.cars.Find(id)) stats->finalPlacement = server->rank;
            if (RaceCarState* local = Record(id); local != nullptr && local != server.get()) {
                server->name = local->name;
                server->flagId = local->flagId;
                server->profileImageId = local->profileImageId;
            } else if (local == nullptr) {
                server->name = kUnknownName;
                server->flagId = UniqueId::Parse(kUnknownFlag);
                server->profileImageId = UniqueId::Parse(kUnknownProfileImage);
            }
            if (_allDrivers) {
                if (auto* driver = _allDrivers->Find(id)) {
                    (*driver)->SetFinalPosition(server->rank);
                    if (state.raceEndLapTimes) {
                        if (const auto* times = state.raceEndLapTimes->Find(id)) (*driver)->SetLapTimes(*times);
                    }
                }
            }
        }
    }
    return _allDrivers ? _allDrivers->Values() : std::vector<std::shared_ptr<DriverInfo>>{};
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> VersusGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                         std::shared_ptr<const ChestData>) {
    if (_isServer) return _allDrivers ? _allDrivers->Values() : std::vector<std::shared_ptr<DriverInfo>>{};
    _raceEndReceived = true;
    return ApplyRaceEnd(state);
}

}  // namespace torvane
