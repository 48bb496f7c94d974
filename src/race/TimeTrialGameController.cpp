#include "race/TimeTrialGameController.h"

#include "simulation/car/ICar.h"

namespace torvane {

void TimeTrialGameController::StartCountDownServer(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartRoutine(CountUp(std::move(onEnd), countDownFor));
}

void TimeTrialGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartRoutine(CountUp(std::move(onEnd), countDownFor));
}

void TimeTrialGameController::InitClientAssets() {
    ACircuitGameController::InitClientAssets();
    CameraController().TrackSceneLoaded();
}

void TimeTrialGameController::SetupHud() {
    if (IRaceScreens* screens = Screens()) screens->GotoState(GameState::Hud);
    TakeHudOf(GameState::Hud);
}

void TimeTrialGameController::FixedUpdate() {
    if (!BeginStep()) return;
    const RaceState::State state = _currentState->CurrentState();
    UpdateCarPhysics();
    UpdateStates();
    if (GetTrackController() != nullptr && (state == RaceState::State::Racing || state == RaceState::State::Countdown))
        UpdateRaceProgress();
}

void TimeTrialGameController::Lapped(std::int16_t id) {
    LapRule::Options options;
    options.firstFinisherNotice = false;
    // The best lap lives in memory; the match client keeps it in the profile at the end.
    options.saveBestLap = false;
    ApplyLapRule(id, options);
}

void TimeTrialGameController::OnLocalPlayerFinished() {
    DisableDriver(LocalPlayerClientId());
    HudCommon()->ShowFinishedPanel();
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> TimeTrialGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                             std::shared_ptr<const ChestData>) {
    DismissAllPopUps();
    auto drivers = PlaceDrivers(state, true);
    if (IRaceScreens* screens = Screens()) screens->ShowRaceOverTimeTrial(state, GetMatchConfig());
    return drivers;
}

}  // namespace torvane
