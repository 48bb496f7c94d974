#include "race/TimeTrialGameController.h"

#include "platform/engine/core/Time.h"
#include "simulation/car/ICar.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::Time;

void TimeTrialGameController::StartCountDownServer(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(Countdown(std::move(onEnd), countDownFor));
}

void TimeTrialGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(Countdown(std::move(onEnd), countDownFor));
}

Routine TimeTrialGameController::Countdown(std::function<void()> onEnd, float countDownFor) {
    _countDownTimer = 0.0f;
    while (!_scenesLoaded) co_await platform::engine::NextFrame();
    if (!_isServer) _hudCommon->StartCountDown(countDownFor, false);
    while (_countDownTimer < countDownFor) {
        _countDownTimer += Time::deltaTime();
        co_await platform::engine::NextFrame();
    }
    if (onEnd) onEnd();
}

void TimeTrialGameController::SetupHud() {
    if (!_screens) return;
    _screens->GotoState(GameState::Hud);
    const IRaceScreens::HudControllers hud = _screens->GetHud(GameState::Hud);
    TakeHud(hud);
    _hudCommon->OnControlsPopUpClicked().Subscribe([this] { ShowControlsPopUp(); });
}

void TimeTrialGameController::FixedUpdate() {
    if (!_currentState) return;
    CheckAbortRace();
    CheckRaceEndedByTime();
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready || !_allCars || !_currentState->carStates) return;
    UpdateCarPhysics();
    UpdateStates();
    if (_trackController != nullptr && (state == RaceState::State::Racing || state == RaceState::State::Countdown)) UpdateRaceProgress();
}

void TimeTrialGameController::Update() {
    if (_isServer || !_currentState || !_allCars || _allCars->Empty()) return;
    const RaceState::State state = _currentState->CurrentState();
    if (state == RaceState::State::Aborted || state == RaceState::State::Ready) return;
    UpdateLocalPlayerUI();
}

void TimeTrialGameController::Lapped(std::int16_t id) {
    RaceCarState* record = nullptr;
    // 1 to 3, and finished of 4.
    if (!CountLap(id, record)) return;
    if (record->finished) _firstRacerFinished = true;
    // 5.
    RegisterLapTime(*record);
    record->Lapped();
    // 6.
    if (!AnyCarStillRacing()) FinishRace();
    // 7.
    if (_isServer) return;
    // 8.
    if (auto* stats = _raceAnalytics.cars.Find(id)) stats->lapAnalytics[record->lap] = {record->rank, record->lastLapTime};
    // 9.
    if (id != _localPlayerClientId) return;
    UpdateBestLap(record->lastLapTime);
    _hudCommon->SetBestLapText(_localPlayerBestTime);
    _hudCommon->SetLastLapText(record->lastLapTime);
    if (record->finished) {
        DisableDriver(id);
        _hudCommon->ShowFinishedPanel();
    } else {
        _hudCommon->SetLaps(record->lap + 1, _matchConfig.NumberOfLaps, _trackController->IsCircuit());
        _hudCommon->ShowLapTip(record->lap, _matchConfig.NumberOfLaps);
    }
}

void TimeTrialGameController::SyncRaceState(const RaceState& state) {
    if (!_currentState->carStates || !state.carStates) return;
    _currentState->RaceTime = state.RaceTime;
    for (const auto& [id, received] : *state.carStates) {
        ICar* car = Car(id);
        RaceCarState* local = Record(id);
        if (car == nullptr || local == nullptr) continue;
        local->lap = std::max(local->lap, received->lap);
        local->raceProgress = std::max(local->raceProgress, received->raceProgress);
        local->lastLapTime = received->lastLapTime;
        car->ClientReceiveState(*received->state);
    }
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> TimeTrialGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                            std::shared_ptr<const ChestData>) {
    DismissAllPopUps();
    if (state.carStates) {
        for (const auto& [id, record] : *state.carStates) {
            if (auto* stats = _raceAnalytics.cars.Find(id)) stats->finalPlacement = record->rank;
            if (!_allDrivers) continue;
            if (auto* driver = _allDrivers->Find(id)) {
                (*driver)->SetFinalPosition(1);
                if (state.raceEndLapTimes) {
                    if (const auto* times = state.raceEndLapTimes->Find(id)) (*driver)->SetLapTimes(*times);
                }
            }
        }
    }
    if (_screens) _screens->ShowRaceOverTimeTrial(state, _matchConfig);
    return _allDrivers ? _allDrivers->Values() : std::vector<std::shared_ptr<DriverInfo>>{};
}

}  // namespace torvane
