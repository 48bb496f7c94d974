/*
 * Runs the tutorial races on top of the common circuit race, adding coach messages, abilities and
 * slow motion. Match ids select what happens: InitClientAssets finds the script in the track's
 * scene, SetupTutorial connects it to the HUD, and its speed events come back through
 * SetGameSpeed. The countdown is a routine that waits for the scenes and the coach's welcome
 * before it counts. _hasMatchFinish, set once the client's assets are ready, later decides which
 * HUD is shown, how the lap rule ends the race and whether the finish screen appears.
 */
#include "race/TutorialGameController.h"

#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/math/MathHelpers.h"
#include "race/IAudioController.h"
#include "race/ITutorialAnalytics.h"
#include "race/NullAudioController.h"
#include "race/PlayerDeck.h"
#include "race/PreviewCameraTables.h"
#include "race/TutorialConstants.h"
#include "race/hud/NullHudTutorialController.h"
#include "race/tutorial/SecondRaceTutorial.h"
#include "race/tutorial/Tutorial.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Routine;
using platform::engine::Time;

namespace {

// The frame of the application's target frame rate: a transition closer than this to its end
// ends on the next frame.
constexpr float kTargetFrameTime = 1.0f / 60.0f;

}  // namespace

// Do-nothing controllers stand in from the start, so the HUD and audio calls need no null checks
// before the real ones are set.
TutorialGameController::TutorialGameController()
    : _hudTutorial(std::make_shared<NullHudTutorialController>()), _audioController(std::make_shared<NullAudioController>()) {}

// Must come before InitClientAssets, because SetupTutorial reads both values there. A step count
// of 0 or less means the first match's script still has to run.
void TutorialGameController::SetTutorial(std::shared_ptr<ITutorialAnalytics> analytics, int tutorialSteps) {
    _torvaneAnalytics = std::move(analytics);
    _tutorialSteps = tutorialSteps;
}

// A null controller is replaced by the do-nothing one, which keeps _audioController usable without
// checks.
void TutorialGameController::SetAudioController(std::shared_ptr<IAudioController> audioController) {
    _audioController = audioController ? std::move(audioController) : std::make_shared<NullAudioController>();
}

bool TutorialGameController::IsTutorialMatch() const {
    const UniqueId& id = GetMatchConfig().MatchId;
    return id == TutorialConstants::FirstRaceTutorialMatchId() || id == TutorialConstants::SecondRaceTutorialMatchId() ||
           id == TutorialConstants::ThirdRaceTutorialMatchId();
}

void TutorialGameController::Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig,
                                   std::shared_ptr<const RubberBand> rubberBand, bool isServer, bool online,
                                   std::shared_ptr<const ILayerAssigner> layerAssigner,
                                   const GameData::SlipStreamingConfig& slipStreamingConfig) {
    ACircuitGameController::Setup(std::move(track), matchConfig, std::move(rubberBand), isServer, online, std::move(layerAssigner),
                                  slipStreamingConfig);
    _abilities.Setup(matchConfig, isServer, online, &Scene());
}

void TutorialGameController::ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) {
    ACircuitGameController::ConfigureICarAndAddToAllCars(id, car, deck);
    // Abilities are registered on the car's record, so without the table of records the car gets
    // none.
    if (!_currentState->carStates) return;
    std::span<const AbilityData::Item> abilities = deck.Deck.Abilities;
    // The tutorial matches teach one ability; a deck short of three keeps all it has.
    if (IsTutorialMatch() && abilities.size() >= 3) abilities = abilities.first(1);
    _abilities.RegisterPlayer(id, _currentState->carStates->At(id), abilities, car.CurrentCarInfo().MaxEnergyUnits());
}

void TutorialGameController::ConfigureLocalDependencies(std::int16_t id) {
    ACircuitGameController::ConfigureLocalDependencies(id);
    _abilities.SetupHud(*HudVersus(), id);
}

void TutorialGameController::OnLocalPlayerSpawned(ArcadeCarInputHandler& handler) {
    ACircuitGameController::OnLocalPlayerSpawned(handler);
    if (ICar* car = LocalPlayerCar())
        car->LogicCache().OnStaticCollisionEnter.Subscribe([this](CollisionInfo) { OnStaticCollisionEnter(); });
    // Only a running script frees the controls it locks: an intro played again once its
    // steps are done leaves them free.
    if (_tutorial && _tutorialSteps <= 0) _tutorial->LocalPlayerSpawned(handler);
}

void TutorialGameController::ForgetCar(std::int16_t clientId) {
    ACircuitGameController::ForgetCar(clientId);
    _abilities.UnregisterPlayer(clientId);
}

// The race may end in the middle of a slow-down, and the audio controller is shared with others,
// so pitch and volume are put back to normal here.
void TutorialGameController::Release() {
    ACircuitGameController::Release();
    _audioController->SetSfxPitchWithTimeScale(1.0f);
    _audioController->SetSfxVolumeWithTimeScale(1.0f);
    _abilities.Release();
}

// The scripts are looked up before SetupTutorial, which acts only on the ones found. The first
// match uses Tutorial and the third SecondRaceTutorial; the second match has no script.
void TutorialGameController::InitClientAssets() {
    ACircuitGameController::InitClientAssets();
    const UniqueId& match = GetMatchConfig().MatchId;
    _hasMatchFinish = match == TutorialConstants::SecondRaceTutorialMatchId() || match == TutorialConstants::ThirdRaceTutorialMatchId();
    const platform::engine::Entity* scene = GetTrackController()->entity();
    if (match == TutorialConstants::FirstRaceTutorialMatchId()) _tutorial = scene->GetComponentInChildren<Tutorial>(true);
    if (match == TutorialConstants::ThirdRaceTutorialMatchId()) _secondTutorial = scene->GetComponentInChildren<SecondRaceTutorial>(true);
    SetupTutorial();
    StartTrackPreviewSequenceLoop();
}

void TutorialGameController::SetupHud() {
    const IRaceScreens::HudControllers hud = TakeHudOf(GameState::Hud);
    // If the state offers no tutorial HUD, the current controller stays.
    if (hud.Tutorial) _hudTutorial = hud.Tutorial;
    HudVersus()->OnAbilitySent().Subscribe([this](int slot) { LocalPlayerSentAbility(slot); });
}

void TutorialGameController::SetupTutorial() {
    // The first match's script runs only while its steps are not done; played again, the race
    // just shows the tutorial HUD with the controls chosen.
    if (Tutorial* tutorial = _tutorial.Get()) {
        if (_tutorialSteps <= 0) {
            if (_torvaneAnalytics) _torvaneAnalytics->TutorialStart();
            tutorial->SetupFirstTutorial(_hudTutorial);
            tutorial->EventSetGameSpeed.Subscribe(SetGameSpeedHandler());
            HudCommon()->SetTutorialHud(false);
        } else {
            HudCommon()->SetTutorialHud(true);
            _hudTutorial->SetControlSelected(true);
        }
    }
    if (SecondRaceTutorial* tutorial = _secondTutorial.Get()) {
        tutorial->SetupSecondTutorial(_hudTutorial, HudInput(), HudVersus());
        tutorial->EventSetGameSpeed.Subscribe(SetGameSpeedHandler());
        HudVersus()->SetAbilitiesState(false);
    }
}

std::function<void(float)> TutorialGameController::SetGameSpeedHandler() {
    // The scene's scripts may outlive this controller by the rest of a frame.
    return [self = platform::engine::Ref<TutorialGameController>(this)](float speed) {
        if (self) self->SetGameSpeed(speed);
    };
}

// Reports wall hits of the first match only, since no other match sets _tutorial. Hits too close
// to the last counted one, or after the curve limit, are dropped. A dropped hit does not store its
// time, so constant scraping along a wall is still reported once per spacing.
void TutorialGameController::OnStaticCollisionEnter() {
    const Tutorial* tutorial = _tutorial.Get();
    if (tutorial == nullptr) return;
    const float now = Time::time();
    if (now - _lastCollisionTime <= WallHitSpacing || tutorial->CurveCount() > WallHitMaxCurveCount) return;
    if (_torvaneAnalytics) _torvaneAnalytics->TutorialCrashed(tutorial->CurveCount());
    _lastCollisionTime = now;
}

bool TutorialGameController::OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) {
    return _abilities.UseAbility(index, abilityId, netTime, ownerId, position, LayerAssigner());
}

void TutorialGameController::StartCountDownClient(std::function<void()> onEnd, float countDownFor) {
    // Set at once, so the race is in the Countdown state through all the waiting that comes before
    // the numbers.
    _currentState->SetCurrentState(RaceState::State::Countdown);
    StartRoutine(Countdown(std::move(onEnd), countDownFor));
}

// The parameters are taken by value because the routine goes on over many frames, long after the
// caller's own arguments are gone.
Routine TutorialGameController::Countdown(std::function<void()> onEnd, float countDownFor) {
    while (!ScenesLoaded()) co_await platform::engine::NextFrame();
    co_await platform::engine::WaitForSeconds(2.0f);
    ShowCoachOverGrid();
    while (!_hudTutorial->WelcomeTipEnded()) co_await platform::engine::NextFrame();
    BringBackRaceHud(countDownFor);
    float remaining = countDownFor;
    int next = static_cast<int>(MatchConfig::CountdownDisplayTime);
    while (remaining > 0.0f) {
        remaining -= Time::deltaTime();
        // Each step plays once, on the first frame whose rounded-up time matches. If next is 3 and
        // remaining falls from 3.02 to 2.99, the rounded value goes from 4 to 3, step 3 plays and
        // next becomes 2, which then waits until remaining is 2 or less.
        if (next == static_cast<int>(std::ceil(remaining))) PlayCountdownCameraStep(next--);
        co_await platform::engine::NextFrame();
    }
    if (_hasMatchFinish) {
        HudCommon()->SetRaceHud(false);
    } else {
        HudCommon()->ShowMinimap();
    }
    HudVersus()->StartFilterPosList();
    // Last, so that whatever the caller starts here finds the HUD already switched over from the
    // countdown.
    if (onEnd) onEnd();
}

// Leaves only the coach over the view of the grid. The three race controllers hidden here are
// shown again by BringBackRaceHud, so the two methods must stay in step.
void TutorialGameController::ShowCoachOverGrid() {
    PlayCarsPreviewSequenceLoop();
    if (IRaceScreens* screens = Screens()) screens->GotoState(GameState::Hud);
    HudInput()->Hide();
    HudCommon()->Hide();
    HudVersus()->Hide();
    HudVersus()->SetAbilitiesState(false);
    // The first match opens with the welcome message; the others go to the race coach's message
    // instead.
    if (GetMatchConfig().MatchId == TutorialConstants::FirstRaceTutorialMatchId()) {
        _hudTutorial->ShowWelcomeMessage();
    } else {
        _hudTutorial->ShowRaceCoachAfterName();
    }
}

void TutorialGameController::BringBackRaceHud(float countDownFor) {
    HudInput()->Show();
    HudCommon()->Show();
    HudVersus()->Show();
    if (!_hasMatchFinish) HudCommon()->SetTutorialHud(false);
    HudCommon()->SetCountdownHud(false);
    HudCommon()->StartCountDown(countDownFor, false);
}

void TutorialGameController::PlayCarsPreviewSequenceLoop() {
    const auto& slots = GetTrackController()->SpawnSlots();
    // The camera is aimed from the first slot, so without one the preview is skipped and the
    // countdown goes on.
    if (slots.empty() || !slots[0]) return;
    CameraController().StartPreviewSequence(PreviewCameraTables::GridFront(*slots[0]), 10.0f, true);
}

// For example, a target of 0.3 runs from 1 down to 0.3, and a target of 1 runs from 0.01 up to 1.
void TutorialGameController::SetGameSpeed(float targetTimeScale) {
    // A slow-down always starts from full speed and a return to it from the slowest, whatever
    // the cars run at; a transition still running goes on beside the new one.
    StartRoutine(GameSpeedTransition(targetTimeScale < 1.0f ? 1.0f : 0.01f, targetTimeScale));
}

// Blends the speed from begin to target, one value per frame. The end is tested before blending,
// so the fraction handed to Lerp does not go past 1, and the last call sets the target itself,
// free of rounding.
Routine TutorialGameController::GameSpeedTransition(float begin, float target) {
    float t = 0.0f;
    while (true) {
        if (t >= GameSpeedTransitionTime) {
            ApplyGameSpeed(target);
            co_return;
        }
        // Snaps to the end when less than a frame is left. With a transition of 0.5 seconds and t
        // at 0.49, the 0.01 left is under 1/60, so t becomes 0.5 and the target is reached in this
        // frame.
        if (GameSpeedTransitionTime - t < kTargetFrameTime) t = GameSpeedTransitionTime;
        ApplyGameSpeed(platform::engine::MathHelpers::Lerp(begin, target, t / GameSpeedTransitionTime));
        co_await platform::engine::NextFrame();
        // Unscaled time keeps the length of the transition the same in real seconds, whatever the
        // engine's time scale.
        t += Time::unscaledDeltaTime();
    }
}

// Slows the cars through their own multipliers and the sound effects through pitch and volume. The
// engine's clock is not touched, so the HUD and the routines keep running at normal speed. Before
// there are cars, only the sound changes.
void TutorialGameController::ApplyGameSpeed(float factor) {
    if (const auto& cars = AllCars()) {
        for (auto& [id, car] : *cars) car->SetDeltaTimeMultiplier(factor);
    }
    _audioController->SetSfxPitchWithTimeScale(factor);
    _audioController->SetSfxVolumeWithTimeScale(factor);
}

void TutorialGameController::FixedUpdate() {
    if (!BeginStep()) return;
    // Every tutorial race is offline: the factors are always handed out, and the collision
    // flags are not copied.
    RaceRanking::Options options;
    options.distributeFactors = true;
    // A step that StepRankedRace refuses ends here, without moving the abilities or the triggers.
    if (!StepRankedRace(options)) return;
    // The lap rule may have finished the race in this step.
    if (_currentState->CurrentState() == RaceState::State::Racing) _abilities.Step(Time::fixedDeltaTime());
    UpdateTriggers();
}

void TutorialGameController::Lapped(std::int16_t id) {
    LapRule::Options options;
    // Without a regular finish the race ends by the time after the first finisher, or when
    // the player leaves it.
    options.finishWhenAllDone = _hasMatchFinish;
    ApplyLapRule(id, options);
}

void TutorialGameController::OnLocalPlayerFinished() {
    // When there is no handover, the HUD and the screen stay as they are.
    if (!HandOverToAutopilot()) return;
    // Must come before CleanHud: once the HUD is cleaned, HudInput is the do-nothing controller
    // and hiding it would have no effect on the screen.
    HudInput()->Hide();
    CleanHud();
    // A tutorial race without a regular finish stays on the race screen.
    if (!_hasMatchFinish) return;
    if (IRaceScreens* screens = Screens()) screens->GotoState(GameState::RaceFinished);
    if (ICar* car = LocalPlayerCar()) CameraController().StartRaceEndLookAt(*car);
}

std::optional<std::vector<std::shared_ptr<DriverInfo>>> TutorialGameController::SyncRaceEnd(RaceState& state, std::int32_t, std::int32_t,
                                                                                            std::shared_ptr<const ChestData>) {
    DismissAllPopUps();
    // The identities go into the state first, because PlaceDrivers builds the drivers from that
    // same state. No result screen is opened here; the caller gets the drivers.
    TakeOwnIdentities(state);
    return PlaceDrivers(state, false);
}

}  // namespace torvane
