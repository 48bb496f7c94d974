#pragma once

#include <string>
#include <vector>

#include "race/hud/IHudTutorialController.h"

namespace torvane::testing {

// A tutorial HUD that notes every tip it is asked for ("curve tip 0", "brake tip -1") and
// keeps the control choice's callback for the test to answer. The welcome tip ends when the
// test says so.
class RecordingTutorialHud final : public IHudTutorialController {
public:
    platform::engine::Event<float>& EventSetGameSpeed() override { return gameSpeed; }
    bool ControlSelected() const override { return controlSelected; }
    void SetControlSelected(bool selected) override { controlSelected = selected; }
    bool WelcomeTipEnded() const override { return welcomeTipEnded; }
    void ShowWelcomeMessage() override { calls.push_back("welcome"); }
    void ShowSpeedTip() override { calls.push_back("speed tip"); }
    void ShowCurveTip(int curveCount) override { calls.push_back("curve tip " + std::to_string(curveCount)); }
    void ShowBrakeTip(int curveCount) override { calls.push_back("brake tip " + std::to_string(curveCount)); }
    void ShowBrakeGameplayTip() override { calls.push_back("braking-game tip"); }
    void ShowMiniGameTip() override { calls.push_back("mini-game tip"); }
    void ShowRaceCoach() override { calls.push_back("race coach"); }
    void ShowRaceCoachAfterName() override { calls.push_back("coach's welcome"); }
    void ShowNitroTip() override { calls.push_back("nitro tip"); }
    void ShowControllerPopUp(ControlChosen onChosen) override {
        calls.push_back("control choice");
        chosen = std::move(onChosen);
    }

    platform::engine::Event<float> gameSpeed;
    bool controlSelected = false;
    bool welcomeTipEnded = true;
    std::vector<std::string> calls;
    ControlChosen chosen;
};

}  // namespace torvane::testing
