#pragma once

#include <memory>

#include "presentation/hud/HudTutorialController.h"
#include "race/hud/IHudTutorialController.h"

namespace torvane {

// The tutorial as the windowed race plays it: the flow that needs nobody at the screen decides,
// and the HUD shows the tips it is asked for. The coach's ready button and the welcome's wait
// stay with the flow, so a race never stalls on them; the control-choice pop-up is the HUD's
// when someone is at the screen to answer it, else the flow's.
class ShownTutorialTips final : public IHudTutorialController {
public:
    ShownTutorialTips(std::shared_ptr<IHudTutorialController> flow, std::shared_ptr<HudTutorialController> shown, bool popUpOnScreen)
        : _flow(std::move(flow)), _shown(std::move(shown)), _popUpOnScreen(popUpOnScreen) {}

    platform::engine::Event<float>& EventSetGameSpeed() override { return _flow->EventSetGameSpeed(); }
    bool ControlSelected() const override { return _popUpOnScreen ? _shown->ControlSelected() : _flow->ControlSelected(); }
    void SetControlSelected(bool selected) override {
        _flow->SetControlSelected(selected);
        _shown->SetControlSelected(selected);
    }
    bool WelcomeTipEnded() const override { return _flow->WelcomeTipEnded(); }

    void ShowWelcomeMessage() override { Both(&IHudTutorialController::ShowWelcomeMessage); }
    void ShowSpeedTip() override { Both(&IHudTutorialController::ShowSpeedTip); }
    void ShowCurveTip(int curveCount) override { Both(&IHudTutorialController::ShowCurveTip, curveCount); }
    void ShowBrakeTip(int curveCount) override { Both(&IHudTutorialController::ShowBrakeTip, curveCount); }
    void ShowBrakeGameplayTip() override { Both(&IHudTutorialController::ShowBrakeGameplayTip); }
    void ShowMiniGameTip() override { Both(&IHudTutorialController::ShowMiniGameTip); }
    void ShowRaceCoach() override { _flow->ShowRaceCoach(); }
    void ShowRaceCoachAfterName() override { Both(&IHudTutorialController::ShowRaceCoachAfterName); }
    void ShowNitroTip() override { Both(&IHudTutorialController::ShowNitroTip); }
    void ShowControllerPopUp(ControlChosen onChosen) override {
        if (_popUpOnScreen) {
            _shown->ShowControllerPopUp(std::move(onChosen));
        } else {
            _flow->ShowControllerPopUp(std::move(onChosen));
        }
    }

private:
    template <class... Args>
    void Both(void (IHudTutorialController::*show)(Args...), Args... args) {
        (_flow.get()->*show)(args...);
        (_shown.get()->*show)(args...);
    }

    std::shared_ptr<IHudTutorialController> _flow;
    std::shared_ptr<HudTutorialController> _shown;
    bool _popUpOnScreen;
};

}  // namespace torvane
