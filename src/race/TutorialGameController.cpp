#include "race/TutorialGameController.h"

#include <cmath>

#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "platform/engine/core/Time.h"
#include "race/PlayerDeck.h"
#include "race/TutorialConstants.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::Time;

bool TutorialGameController::IsTutorialMatch() const {
    const UniqueId& id = _matchConfig.MatchId;
    return id == TutorialConstants::FirstRaceTutorialMatchId() || id == TutorialConstants::SecondRaceTutorialMatchId() ||
           id == TutorialConstants::ThirdRaceTutorialMatchId();
}

void TutorialGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) {
    ACircuitGameController::ConfigureICarAndAddToAllCars(id, car, deck);
    if (!_abilitySystem || !_currentState->carStates) return;
    std::span<const AbilityData::Item> abilities = deck.Deck.Abilities;
    // The tutorial matches teach one ability; a deck short of three keeps all it has.
    if (IsTutorialMatch() && abilities.size() >= 3) abilities = abilities.first(1);
    _abilitySystem->RegisterPlayer(id, _currentState->carStates->At(id), {}, abilities, car.CurrentCarInfo().MaxEnergyUnits());
}

void TutorialGameController::InitClientAssets() {
    ACircuitGameController::InitClientAssets();
    _hasMatchFinish = _matchConfig.MatchId == TutorialConstants::SecondRaceTutorialMatchId() ||
                      _matchConfig.MatchId == TutorialConstants::ThirdRaceTutorialMatchId();
}

void TutorialGameController::SetupHud() {
    if (!_screens) return;
    const IRaceScreens::HudControllers hud = _screens->GetHud(GameState::Hud);
    TakeHud(hud);
    _hudCommon->OnControlsPopUpClicked().Subscribe([this] { ShowControlsPopUp(); });
    _hudVersus->OnAbilitySent().Subscribe([this](int slot) { LocalPlayerSentAbility(slot); });
}

void TutorialGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(Countdown(std::move(onEnd), countDownFor));
}

Routine TutorialGameController::Countdown(std::function<void()> onEnd, float countDownFor) {
    // 1 and 2.
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    // Headless the match has no screens, so the client-side set-up ran nowhere.
    if (!_screens) {
        _hasMatchFinish = _matchConfig.MatchId == TutorialConstants::SecondRaceTutorialMatchId() ||
                          _matchConfig.MatchId == TutorialConstants::ThirdRaceTutorialMatchId();
    }
    co_await platform::engine::WaitForSeconds(2.0f);
    // 3. The welcome or coach text has no tip view to wait for here (4).
    if (_screens) _screens->GotoState(GameState::Hud);
    _hudCommon->Hide();
    _hudVersus->Hide();
    _hudVersus->SetAbilitiesState(false);
    // 5.
    _countDownTimer = countDownFor;
    _hudCommon->Show();
    _hudVersus->Show();
    if (!_hasMatchFinish) _hudCommon->SetTutorialHud(false);
    _hudCommon->SetCountdownHud(false);
    _hudCommon->StartCountDown(_countDownTimer, false);
    int next = static_cast<int>(MatchConfig::CountdownDisplayTime);
    // 6.
    while (_countDownTimer > 0.0f) {
        _countDownTimer -= Time::deltaTime();
        if (next == static_cast<int>(std::ceil(_countDownTimer))) --next;
        co_await platform::engine::NextFrame();
    }
    // 7.
    if (_hasMatchFinish) {
        _hudCommon->SetRaceHud(false);
    } else {
        _hudCommon->ShowMinimap();
    }
    _hudVersus->StartFilterPosList();
    if (onEnd) onEnd();
}

void TutorialGameController::FixedUpdate() {
    // 1 and 2.
    if (!_currentState) return;
    CheckAbortRace();
    CheckRaceEndedByTime();
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready || !_allCars || !_currentState->carStates) return;
    // 3.
    UpdateCarPhysics();
    SolveDynamicCollisions();
    UpdateStates();
    // 4.
    if (_trackController != nullptr && (state == RaceState::State::Racing || state == RaceState::State::Countdown)) {
        UpdateRaceProgress();
        if (!_currentState->carStates) return;
        RankAndDistribute(false, true);
    }
    // 5.
    if (_currentState->CurrentState() == RaceState::State::Racing && _abilitySystem) _abilitySystem->Update(Time::fixedDeltaTime());
    if (_scene) _scene->UpdateTriggers();
}

void TutorialGameController::Lapped(std::int16_t id) {
    RaceCarState* record = nullptr;
    // 1 to 3.
    if (!CountLap(id, record)) return;
    // 4.
    if (record->finished) {
        if (!_firstRacerFinished && id != _localPlayerClientId) _hudVersus->ShowFirstPlayerFinished();
        _firstRacerFinished = true;
    }
    // 5.
    RegisterLapTime(*record);
    record->Lapped();
    // 6.
    if (_hasMatchFinish && !AnyCarStillRacing()) FinishRace();
    // 7.
    if (auto* stats = _raceAnalytics.cars.Find(id)) stats->lapAnalytics[record->lap] = {record->rank, record->lastLapTime};
    // 8.
    if (id != _localPlayerClientId) return;
    if (UpdateBestLap(record->lastLapTime)) SaveBestLap();
    _hudCommon->SetBestLapText(_localPlayerBestTime);
    _hudCommon->SetLastLapText(record->lastLapTime);
    if (record->finished) {
        OnTutorialLocalPlayerFinished();
    } else {
        _hudCommon->SetLaps(record->lap + 1, _matchConfig.NumberOfLaps, _trackController->IsCircuit());
        _hudCommon->ShowLapTip(record->lap, _matchConfig.NumberOfLaps);
    }
}

void TutorialGameController::OnTutorialLocalPlayerFinished() {
    if (_localFinishRan) return;
    _localFinishRan = true;
    // 1.
    DismissAllPopUps();
    DisableDriver(_localPlayerClientId);
    // 2.
    if (ICar* car = _localPlayerCar.Get()) {
        auto* autopilot = car->gameObject()->AddComponent<ArcadeBotHandler>();
        autopilot->Setup(BotBehaviourConfig(FinishedAutopilotThrust, 1.0f, 1.0f));
        autopilot->Enabled = true;
    }
    // 3.
    CleanHud();
    // 4.
    if (_hasMatchFinish && _screens) _screens->GotoState(GameState::RaceFinished);
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> TutorialGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                           std::shared_ptr<const ChestData>) {
    return ApplyRaceEnd(state);
}

void TutorialGameController::SetGameSpeed(float targetTimeScale) {
    StartCoroutine(GameSpeedTransition(targetTimeScale < 1.0f ? 1.0f : 0.01f, targetTimeScale));
}

Routine TutorialGameController::GameSpeedTransition(float begin, float target) {
    constexpr float frame = 1.0f / 60.0f;
    float t = 0.0f;
    while (true) {
        const bool done = t >= GameSpeedTransitionTime;
        if (!done && GameSpeedTransitionTime - t < frame) t = GameSpeedTransitionTime;
        const float factor = done ? target : begin + (target - begin) * (t / GameSpeedTransitionTime);
        if (_allCars) {
            for (auto& [id, car] : *_allCars) car->SetDeltaTimeMultiplier(factor);
        }
        if (done) co_return;
        co_await platform::engine::NextFrame();
        t += Time::unscaledDeltaTime();
    }
}

}  // namespace torvane
