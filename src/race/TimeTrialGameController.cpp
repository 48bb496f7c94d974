#include "race/TimeTrialGameController.h"

#include "simulation/car/ICar.h"

namespace torvane {

void TimeTrialGameController::StartCountDownServer(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(CountUp(std::move(onEnd), countDownFor));
}

void TimeTrialGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartCoroutine(CountUp(std::move(onEnd), countDownFor));
}

void TimeTrialGameController::InitClientAssets() {
    ACircuitGameController::InitClientAssets();
    _cameraController->TrackSceneLoaded();
}

void TimeTrialGameController::SetupHud() {
    if (_screens) _screens->GotoState(GameState::Hud);
    TakeHudOf(GameState::Hud);
}

void TimeTrialGameController::FixedUpdate() {
    if (!BeginStep()) return;
    const RaceState::State state = _currentState->CurrentState();
    UpdateCarPhysics();
    UpdateStates();
    if (_trackController != nullptr && (state == RaceState::State::Racing || state == RaceState::State::Countdown)) UpdateRaceProgress();
}

void TimeTrialGameController::Lapped(std::int16_t id) {
    LapRule rule;
    rule.firstFinisherNotice = false;
    // The best lap lives in memory; the match client keeps it in the profile at the end.
    rule.saveBestLap = false;
    ApplyLapRule(id, rule);
}

void TimeTrialGameController::OnLocalPlayerFinished() {
    DisableDriver(_localPlayerClientId);
    _hudCommon->ShowFinishedPanel();
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> TimeTrialGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                            std::shared_ptr<const ChestData>) {
    DismissAllPopUps();
    auto drivers = PlaceDrivers(state, true);
    if (_screens) _screens->ShowRaceOverTimeTrial(state, _matchConfig);
    return drivers;
}

}  // namespace torvane
