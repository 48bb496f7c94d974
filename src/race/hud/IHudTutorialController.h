#pragma once

#include <functional>

#include "config/driving/ControlType.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// The tutorial HUD as the tutorial race controller and the tutorial scene components drive
// it: the coaching tips, the control-choice pop-up, and the game speed the tips ask for.
class IHudTutorialController {
public:
    // (the scheme in use before, the scheme chosen)
    using ControlChosen = std::function<void(ControlType oldControl, ControlType newControl)>;

    virtual ~IHudTutorialController() = default;

    // A tip's game-speed factor; the tutorial components pass it on to the race controller.
    virtual platform::engine::Event<float>& EventSetGameSpeed() = 0;
    // Set once the player has confirmed a scheme in the pop-up.
    virtual bool ControlSelected() const = 0;
    virtual void SetControlSelected(bool selected) = 0;
    // Set once the welcome or after-name text has ended; the tutorial countdown waits for it.
    virtual bool WelcomeTipEnded() const = 0;

    virtual void ShowWelcomeMessage() = 0;
    virtual void ShowSpeedTip() = 0;
    // curveCount: curve and brake tips shown before this one.
    virtual void ShowCurveTip(int curveCount) = 0;
    // -1 for the third race's brake tip, else as for the curve tip.
    virtual void ShowBrakeTip(int curveCount) = 0;
    virtual void ShowBrakeGameplayTip() = 0;
    virtual void ShowMiniGameTip() = 0;
    // Its end finishes the intro and returns to the menu.
    virtual void ShowRaceCoach() = 0;
    virtual void ShowRaceCoachAfterName() = 0;
    virtual void ShowNitroTip() = 0;
    // onChosen runs once the player has confirmed a scheme.
    virtual void ShowControllerPopUp(ControlChosen onChosen) = 0;
};

}  // namespace torvane
