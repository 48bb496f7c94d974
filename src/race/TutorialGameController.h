#pragma once

#include <memory>

#include "platform/engine/core/Ref.h"
#include "race/ACircuitGameController.h"
#include "race/RaceAbilities.h"

namespace torvane {

class IAudioController;
class IHudTutorialController;
class ITutorialAnalytics;
class SecondRaceTutorial;
class Tutorial;

// The race controller of the tutorial mode: the three tutorial matches and the training's
// tutorial practice, always offline, against bots with abilities. It hosts the scripts of the
// track scenes and applies the game speed their tips ask for, runs the scripted countdown,
// counts the first match's wall hits, hands the player's car to an autopilot at the finish,
// and ends the second and third matches by laps.
class TutorialGameController : public ACircuitGameController {
public:
    // s over which the cars' speed moves to a requested value.
    static constexpr float GameSpeedTransitionTime = 0.5f;
    // s of engine time between two counted wall hits.
    static constexpr float WallHitSpacing = 1.0f;
    // Wall hits count until this many curve tips have been shown.
    static constexpr int WallHitMaxCurveCount = 2;

    TutorialGameController();

    // tutorialSteps: the profile's sub-step of the intro; 0 when the first match was never
    // played through. analytics may be none.
    void SetTutorial(std::shared_ptr<ITutorialAnalytics> analytics, int tutorialSteps);
    // None: no sound.
    void SetAudioController(std::shared_ptr<IAudioController> audioController);
    // Moves every car's time-step multiplier to the target over half a second.
    void SetGameSpeed(float targetTimeScale);

    void Setup(std::shared_ptr<const TrackData> track, const MatchConfig& matchConfig, std::shared_ptr<const RubberBand> rubberBand,
               bool isServer, bool online, std::shared_ptr<const ILayerAssigner> layerAssigner,
               const GameData::SlipStreamingConfig& slipStreamingConfig) override;
    void Release() override;
    void StartCountDownClient(std::function<void()> onEnd, float countDownFor) override;
    void OnPlayerPressAbility(std::function<void(int)> callback) override { _abilities.OnPlayerPressAbility(std::move(callback)); }
    bool OnReceiveUseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position) override;
    void OnReceiveDestroyAbilityClient(std::int16_t abilityId) override { _abilities.DestroyBehaviour(abilityId); }
    void OnAbilityFinished(std::function<void(std::int16_t)> callback) override { _abilities.OnAbilityFinished(std::move(callback)); }
    void SyncRaceState(const RaceState& state) override { MergeRaceState(state); }
    std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                        std::shared_ptr<const ChestData> chest) override;

    bool HasMatchFinish() const { return _hasMatchFinish; }
    AbilitySystem* Abilities() const { return _abilities.System(); }
    // The scene's scripts, found when the scenes are in; none outside their matches.
    Tutorial* FirstRaceScript() const { return _tutorial.Get(); }
    SecondRaceTutorial* ThirdRaceScript() const { return _secondTutorial.Get(); }
    // The player pressed the ability button of a slot.
    void LocalPlayerSentAbility(int slot) { _abilities.Press(slot); }

protected:
    void FixedUpdate() override;
    void Update() override { UpdateRaceHud(true); }
    void InitClientAssets() override;
    void SetupHud() override;
    void Lapped(std::int16_t id) override;
    void ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) override;
    void ConfigureLocalDependencies(std::int16_t id) override;
    void OnLocalPlayerSpawned(ArcadeCarInputHandler& handler) override;
    void OnLocalPlayerFinished() override;
    void ForgetCar(std::int16_t clientId) override;

private:
    bool IsTutorialMatch() const;
    void SetupTutorial();
    std::function<void(float)> SetGameSpeedHandler();
    void OnStaticCollisionEnter();
    void PlayCarsPreviewSequenceLoop();
    // The wait before the countdown: the grid in view, the race HUD hidden, the coach's welcome.
    void ShowCoachOverGrid();
    // The race HUD back for the countdown of countDownFor seconds.
    void BringBackRaceHud(float countDownFor);
    void ApplyGameSpeed(float factor);
    platform::engine::Routine Countdown(std::function<void()> onEnd, float countDownFor);
    platform::engine::Routine GameSpeedTransition(float begin, float target);

    RaceAbilities _abilities;
    std::shared_ptr<IHudTutorialController> _hudTutorial;
    platform::engine::Ref<SecondRaceTutorial> _secondTutorial;
    std::shared_ptr<ITutorialAnalytics> _torvaneAnalytics;
    std::shared_ptr<IAudioController> _audioController;
    platform::engine::Ref<Tutorial> _tutorial;
    float _lastCollisionTime = 0.0f;
    int _tutorialSteps = 0;
    bool _hasMatchFinish = false;
};

}  // namespace torvane
