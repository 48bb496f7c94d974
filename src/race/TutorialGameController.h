#pragma once

#include "race/VersusGameController.h"

namespace torvane {

// The race controller of the tutorial mode: the three tutorial matches and the training's
// tutorial practice, always offline. It shares the versus controller's abilities and race
// end, and differs in which abilities a car gets, its scripted countdown, its lap rule (only
// the second and third matches end by laps), the autopilot after the finish and the game
// speed the tips ask for.
class TutorialGameController : public VersusGameController {
public:
    static constexpr float GameSpeedTransitionTime = 0.5f;  // s

    // sub-step of the profile's intro tutorial step: 0 when the first match was never played through.
    void SetTutorial(int tutorialSteps) { _tutorialSteps = tutorialSteps; }
    // Every car's physics step scales toward the target over half a second.
    void SetGameSpeed(float targetTimeScale);
    void StartCountDownClient(std::function<void()> onEnd, float countDownFor) override;
    std::optional<std::vector<std::shared_ptr<DriverInfo>>> SyncRaceEnd(RaceState& state, std::int32_t trophies, std::int32_t prize,
                                                                        std::shared_ptr<const ChestData> chest) override;

    bool HasMatchFinish() const { return _hasMatchFinish; }

protected:
    void FixedUpdate() override;
    void InitClientAssets() override;
    void SetupHud() override;
    void Lapped(std::int16_t id) override;
    void ConfigureICarAndAddToAllCars(std::int16_t id, ICar& car, const PlayerDeck& deck) override;

private:
    void OnTutorialLocalPlayerFinished();
    platform::engine::Routine Countdown(std::function<void()> onEnd, float countDownFor);
    platform::engine::Routine GameSpeedTransition(float begin, float target);
    bool IsTutorialMatch() const;

    int _tutorialSteps = 0;
    bool _hasMatchFinish = false;
};

}  // namespace torvane
