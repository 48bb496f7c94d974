/*
 * Runs a versus race on top of the base controller. Setup, car registration and release go to the
 * base first and then to the abilities, so both know the same cars. A countdown leads into the
 * race, where each physics step ranks the cars, then steps the abilities, then the triggers. The
 * local car's place arrives through OnReceiveCarState, offline from its own finish and online from
 * the server's state; it is fixed once and shown by a routine that the race end cuts short.
 */
#include "race/VersusGameController.h"

#include <cmath>

#include "platform/engine/core/Time.h"
#include "race/PlayerDeck.h"
#include "race/PreviewCameraTables.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::Time;

void VersusGameController::Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig,
                                 std::shared_ptr<const RubberBand> rubberBand, bool isServer, bool online,
                                 std::shared_ptr<const ILayerAssigner> layerAssigner,
                                 const GameData::SlipStreamingConfig& slipStreamingConfig) {
    ACircuitGameController::Setup(std::move(track), matchConfig, std::move(rubberBand), isServer, online, std::move(layerAssigner),
                                  slipStreamingConfig);
    _abilities.Setup(matchConfig, isServer, online, &Scene());
}

void VersusGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) {
    ACircuitGameController::ConfigureICarAndAddToAllCars(id, car, deck);
    // Registration ties the abilities to the car's own record, looked up by id, so without car
    // records no abilities are registered for the car.
    if (_currentState->carStates) {
        _abilities.RegisterPlayer(id, _currentState->carStates->At(id), deck.Deck.Abilities, car.CurrentCarInfo().MaxEnergyUnits());
    }
}

void VersusGameController::ConfigureLocalDependencies(std::int16_t id) {
    ACircuitGameController::ConfigureLocalDependencies(id);
    _abilities.SetupHud(*HudVersus(), id);
}

void VersusGameController::ForgetCar(std::int16_t clientId) {
    ACircuitGameController::ForgetCar(clientId);
    _abilities.UnregisterPlayer(clientId);
}

void VersusGameController::Release() {
    ACircuitGameController::Release();
    _abilities.Release();
    // The HUD handler tests this callback at each press, so from here on an emoji press does
    // nothing.
    _pressedEmojiCallback = nullptr;
}

void VersusGameController::InitClientAssets() {
    ACircuitGameController::InitClientAssets();
    StartTrackPreviewSequenceLoop();
}

void VersusGameController::SetupHud() {
    TakeHudOf(GameState::HudVersusState);
    // The callback is read at the press and not at the subscription, so OnPlayerPressEmoji may be
    // called before or after this. Both handlers hold a plain pointer to this controller and must
    // not fire once it is gone.
    HudVersus()->OnEmojiSent().Subscribe([this](int emoji) {
        if (_pressedEmojiCallback) _pressedEmojiCallback(emoji);
    });
    HudVersus()->OnAbilitySent().Subscribe([this](int slot) { LocalPlayerSentAbility(slot); });
}

bool VersusGameController::OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) {
    return _abilities.UseAbility(index, abilityId, netTime, ownerId, position, LayerAssigner());
}

void VersusGameController::OnReceiveEmojiClient(int emojiId, std::int16_t senderClientId) {
    HudVersus()->ShowEmoji(senderClientId, emojiId);
}

void VersusGameController::StartCountDownServer(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartRoutine(CountUp(std::move(onEnd), countDownFor));
}

void VersusGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartRoutine(ClientCountdown(std::move(onEnd), countDownFor));
}

// Waits for the scenes first, so loading does not eat into the countdown. The end is tested before
// the frame time is taken off, so onEnd runs a frame after remaining reaches zero, or without any
// preview when countDownFor is zero or less.
Routine VersusGameController::ClientCountdown(std::function<void()> onEnd, float countDownFor) {
    while (!ScenesLoaded()) co_await platform::engine::NextFrame();
    // The grid is shown from a second into the countdown; the shots around the local car follow
    // as the displayed count goes down.
    float remaining = countDownFor;
    const float previewStart = countDownFor - 1.0f;
    int currentCount = static_cast<int>(MatchConfig::CountdownDisplayTime);
    bool carsPreviewPlaying = false;
    while (true) {
        if (remaining <= 0.0f) {
            if (onEnd) onEnd();
            co_return;
        }
        remaining -= Time::deltaTime();
        // With a countDownFor of 4, previewStart is 3 and this runs once, in the first frame with
        // less than 3 s left. That frame skips the count branch, which is tested again from the
        // next frame on.
        if (remaining < previewStart && !carsPreviewPlaying) {
            if (IRaceScreens* screens = Screens()) screens->GotoState(GameState::HudVersusState);
            HudCommon()->SetCountdownHud(!Online());
            HudCommon()->StartCountDown(remaining, true);
            PlayCarsPreviewSequenceLoop();
            carsPreviewPlaying = true;
        } else if (currentCount == static_cast<int>(std::ceil(remaining))) {
            // At a currentCount of 3, a remaining time of 2.98 rounds up to 3 and plays the step.
            // The count then drops to 2 and waits until remaining is 2 or less, so no step plays
            // twice.
            PlayCountdownPreviewSequence(currentCount);
            --currentCount;
        }
        co_await platform::engine::NextFrame();
    }
}

void VersusGameController::PlayCarsPreviewSequenceLoop() {
    const auto& slots = GetTrackController()->SpawnSlots();
    const std::size_t last = static_cast<std::size_t>(MaxSpawnSlot());
    // A negative MaxSpawnSlot turns into a huge index in the cast and is caught by the size test
    // too. Without both end slots the camera is left as it is.
    if (slots.empty() || last >= slots.size() || !slots[0] || !slots[last]) return;
    CameraController().StartPreviewSequence(PreviewCameraTables::GridFrontAndBack(*slots[0], *slots[last]),
                                            MatchConfig::CarsPreviewTime * 0.5f, true);
}

// Every count moves the camera; count 1 also brings in the race HUD, so it is there before the
// countdown ends. The chat button shows only online.
void VersusGameController::PlayCountdownPreviewSequence(int count) {
    PlayCountdownCameraStep(count);
    if (count != 1) return;
    HudCommon()->SetRaceHud(!Online());
    HudVersus()->StartFilterPosList();
    HudVersus()->ShowChatButton(Online());
}

void VersusGameController::FixedUpdate() {
    // A refused step changes nothing here: no ranking, no abilities, no triggers. The triggers are
    // still updated in a step that finishes the race, while the abilities are not.
    if (!BeginStep()) return;
    RaceRanking::Options options;
    options.copyCollisionFlags = true;
    // The server and offline clients hand out the factors; an online client takes them from
    // the server's state.
    options.distributeFactors = IsServer() || !Online();
    if (!StepRankedRace(options)) return;
    // The lap rule may have finished the race in this step.
    if (_currentState->CurrentState() == RaceState::State::Racing) _abilities.Step(Time::fixedDeltaTime());
    UpdateTriggers();
}

// Reached from the local finish or from OfficialPositionRoutine; a refused handover ends it before
// the HUD or the screen is touched. The screen changes before the offline report, because the
// routine started by that report reads the screen to decide whether this finish still has to run.
void VersusGameController::OnLocalPlayerFinished() {
    if (!HandOverToAutopilot()) return;
    CleanHud();
    if (IRaceScreens* screens = Screens()) screens->GotoState(GameState::RaceFinished);
    if (ICar* car = LocalPlayerCar()) CameraController().StartRaceEndLookAt(*car);
    // Offline the local finish is the official one.
    if (!Online()) {
        if (RaceCarState* record = Record(LocalPlayerClientId())) OnReceiveCarState(*record);
    }
}

// Takes the first finished record of the local car and ignores later ones. The server's state can
// repeat the finish, and the place already being set is what keeps the routine from starting
// again.
void VersusGameController::OnReceiveCarState(const RaceCarState& record) {
    if (!record.finished || record.clientId != LocalPlayerClientId() || _officialFinishPosition) return;
    _officialFinishPosition = record.rank;
    StartRoutine(OfficialPositionRoutine());
}

Routine VersusGameController::OfficialPositionRoutine() {
    // The server may report the finish before the local lap rule has seen it.
    IRaceScreens* screens = Screens();
    if (screens && screens->CurrentState() != GameState::RaceFinished) OnLocalPlayerFinished();
    // The place shows at least a second after the finish, unless the podium comes first.
    const float start = Time::time();
    while (!_raceEndReceived && !_officialFinishPosition) co_await platform::engine::NextFrame();
    // The place is set before this routine starts, so the loop above passes at once, no time has
    // gone by and the wait is the full second. The clamp keeps it between 0 and 1 s.
    co_await platform::engine::WaitForSeconds(std::clamp(1.0f - (Time::time() - start), 0.0f, 1.0f));
    // Tested again because the race end may have come during the wait.
    if (_raceEndReceived) co_return;
    if (IRaceScreens* shown = Screens(); shown && _officialFinishPosition) shown->ShowFinalPosition(*_officialFinishPosition);
}

void VersusGameController::SyncRaceState(const RaceState& state) {
    MergeRaceState(state, [this](RaceCarState& local, const RaceCarState& server) {
        // Records of other cars and unfinished ones are dropped inside the call, so it needs no
        // test here. Energy and the affecting ids are then overwritten with the server's values.
        OnReceiveCarState(server);
        local.Energy = server.Energy;
        local.AffectingIds = server.AffectingIds;
    });
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> VersusGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                          std::shared_ptr<const ChestData>) {
    if (IsServer()) return DriverList();
    // Set before the drivers are placed, so a place routine still waiting ends without showing its
    // number over the podium. The server returns above and leaves the flag alone.
    _raceEndReceived = true;
    DismissAllPopUps();
    TakeOwnIdentities(state);
    return PlaceDrivers(state, false);
}

}  // namespace torvane
