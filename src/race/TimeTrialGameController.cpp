/*
 * Runs a race against the clock with a ghost of the best lap. Crossing the line drives the ghost:
 * Lapped closes the running recording, keeps it if it is the fastest, and starts the next one from
 * the current race time. In between, FixedUpdate adds the car's pose to the recording and Update
 * places the ghost at the same time into the best lap. Recording and playback both count from
 * _lapStart, which makes the two laps comparable.
 */
#include "race/TimeTrialGameController.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/PreferenceStore.h"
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
    _bestLap = GhostLap::Parse(platform::engine::PreferenceStore::GetString(GhostKey()));
    if (!_bestLap.Empty()) CreateGhostCar();
}

// Called at the start when a lap is stored and again for each new best lap, so an existing ghost
// is kept.
void TimeTrialGameController::CreateGhostCar() {
    if (_ghostCar.Get() != nullptr) return;
    platform::engine::Entity* ghost = platform::engine::Entity::Create("GhostCar");
    ghost->transform()->SetParent(transform(), true);
    // The look is optional; without a registered type the ghost still moves as a bare object.
    if (platform::engine::ComponentRegistry::IsRegistered(GhostLookTypeName)) {
        platform::engine::ComponentRegistry::Add(GhostLookTypeName, *ghost);
    }
    _ghostCar = ghost;
}

// Beside the best lap time, under the same track's name.
std::string TimeTrialGameController::GhostKey() const { return GhostLap::KeyPrefix + BestLapKey(); }

void TimeTrialGameController::Update() {
    UpdateRaceHud(false);
    platform::engine::Entity* ghost = _ghostCar.Get();
    if (ghost == nullptr) return;
    // Before the first crossing there is no lap to be compared with.
    if (ghost->activeSelf() != _lapStarted) ghost->SetActive(_lapStarted);
    Vector3 position;
    Quaternion rotation;
    // The time is counted from the start of the lap: at race time 75 with a lap begun at 70, the
    // ghost takes its pose at 5 seconds. When there is no pose for that time, it stays where it
    // was.
    if (_bestLap.PoseAt(_currentState->RaceTime - _lapStart, position, rotation)) {
        ghost->transform()->SetPosition(position);
        ghost->transform()->SetRotation(rotation);
    }
}

void TimeTrialGameController::RecordLocalCar() {
    if (IsServer() || !_lapStarted || _currentState->CurrentState() != RaceState::State::Racing) return;
    const ICar* car = LocalPlayerCar();
    if (car == nullptr) return;
    _recording.Record(_currentState->RaceTime - _lapStart, car->transform()->position(), car->transform()->rotation());
}

// The closing pose goes in first, so the copy kept as the best lap reaches the line. An equal time
// does not replace the older lap. The local car must exist, which Lapped checks before calling.
void TimeTrialGameController::KeepLapIfBest(float lapTime) {
    _recording.Record(lapTime, LocalPlayerCar()->transform()->position(), LocalPlayerCar()->transform()->rotation());
    if (_bestLap.Empty() || lapTime < _bestLap.Duration()) {
        _bestLap = _recording;
        platform::engine::PreferenceStore::SetString(GhostKey(), _bestLap.Serialize());
        platform::engine::PreferenceStore::Save();
        // The first lap of a track's first time trial is raced against from the second on.
        CreateGhostCar();
    }
}

void TimeTrialGameController::SetupHud() {
    if (IRaceScreens* screens = Screens()) screens->GotoState(GameState::Hud);
    TakeHudOf(GameState::Hud);
}

void TimeTrialGameController::FixedUpdate() {
    if (!BeginStep()) return;
    // Read before UpdateStates runs, so a change of state during this step affects the progress
    // update only from the next one.
    const RaceState::State state = _currentState->CurrentState();
    UpdateCarPhysics();
    // Comes after the physics so that the pose recorded is the one this step produced.
    RecordLocalCar();
    UpdateStates();
    if (GetTrackController() != nullptr && (state == RaceState::State::Racing || state == RaceState::State::Countdown))
        UpdateRaceProgress();
}

void TimeTrialGameController::Lapped(std::int16_t id) {
    const RaceCarState* before = Record(id);
    // The lap count must be read before ApplyLapRule, which may change the record; a missing
    // record counts as lap 0.
    const int lapBefore = before ? before->lap : 0;
    LapRule::Options options;
    options.firstFinisherNotice = false;
    // The best lap lives in memory; the match client keeps it in the profile at the end.
    options.saveBestLap = false;
    ApplyLapRule(id, options);
    if (IsServer() || id != LocalPlayerClientId() || LocalPlayerCar() == nullptr) return;
    // Every crossing starts a lap; the one at the start ends none.
    const RaceCarState* record = Record(id);
    // Only a crossing that raised the lap count closes a lap: going from 1 to 2 at race time 95,
    // with the lap begun at 62, keeps a lap of 33 seconds. Whatever the outcome, the recording and
    // the lap clock restart below.
    if (record != nullptr && record->lap >= 1 && record->lap > lapBefore) KeepLapIfBest(_currentState->RaceTime - _lapStart);
    _recording.Clear();
    _lapStart = _currentState->RaceTime;
    _lapStarted = true;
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
