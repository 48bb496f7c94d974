#pragma once

#include <functional>
#include <string>

#include "race/hud/IHudTutorialController.h"
#include "race/tutorial/TutorialControllerPopUp.h"

namespace torvane {

// The tutorial HUD of a headless race, where no one reads a tip or touches a button: every
// tip it is asked for is a step of the script, reported as it happens; the welcome and
// after-name texts and the coach's tip end at once, and the control choice is confirmed with
// the scheme in use.
class HeadlessHudTutorialController final : public IHudTutorialController {
public:
    // current: the scheme in use; alternative: the one the pop-up offers beside it.
    HeadlessHudTutorialController(ControlType current, ControlType alternative);

    // (a step such as "speed tip" or "curve tip 1")
    std::function<void(const std::string&)> OnStep;
    // The coach's tip has ended: the intro is done and the application goes back to the menu.
    // Raised from inside the race's physics step, so the listener must not end the race there.
    std::function<void()> OnRaceCoachEnded;

    platform::engine::Event<float>& EventSetGameSpeed() override { return _eventSetGameSpeed; }
    bool ControlSelected() const override { return _controlSelected; }
    void SetControlSelected(bool selected) override { _controlSelected = selected; }
    bool WelcomeTipEnded() const override { return _welcomeTipEnded; }

    void ShowWelcomeMessage() override;
    void ShowSpeedTip() override { Step("speed tip"); }
    void ShowCurveTip(int curveCount) override { Step("curve tip " + std::to_string(curveCount + 1)); }
    void ShowBrakeTip(int curveCount) override;
    void ShowBrakeGameplayTip() override { Step("braking-game tip"); }
    void ShowMiniGameTip() override { Step("mini-game tip"); }
    void ShowRaceCoach() override;
    void ShowRaceCoachAfterName() override;
    void ShowNitroTip() override { Step("nitro tip"); }
    void ShowControllerPopUp(ControlChosen onChosen) override;

private:
    void Step(const std::string& step) const;

    TutorialControllerPopUp _popUp;
    ControlType _current;
    ControlType _alternative;
    platform::engine::Event<float> _eventSetGameSpeed;
    bool _controlSelected = false;
    bool _welcomeTipEnded = false;
};

}  // namespace torvane
