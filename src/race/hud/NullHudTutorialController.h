#pragma once

#include "race/hud/IHudTutorialController.h"

namespace torvane {

// The tutorial HUD where there is none: no tip is ever shown, so the welcome tip counts as
// ended and no countdown waits for it; the pop-up never reports a choice and no event is
// raised. The control-selected flag keeps what it is told.
class NullHudTutorialController final : public IHudTutorialController {
public:
    platform::engine::Event<float>& EventSetGameSpeed() override { return _eventSetGameSpeed; }
    bool ControlSelected() const override { return _controlSelected; }
    void SetControlSelected(bool selected) override { _controlSelected = selected; }
    bool WelcomeTipEnded() const override { return true; }
    void ShowWelcomeMessage() override {}
    void ShowSpeedTip() override {}
    void ShowCurveTip(int) override {}
    void ShowBrakeTip(int) override {}
    void ShowBrakeGameplayTip() override {}
    void ShowMiniGameTip() override {}
    void ShowRaceCoach() override {}
    void ShowRaceCoachAfterName() override {}
    void ShowNitroTip() override {}
    void ShowControllerPopUp(ControlChosen) override {}

private:
    platform::engine::Event<float> _eventSetGameSpeed;
    bool _controlSelected = false;
};

}  // namespace torvane
