#pragma once

#include <memory>

#include "race/tutorial/ATutorialScript.h"

namespace torvane {

class IHudInputController;
class IHudVersusController;

// The script of the third tutorial race, a component of its track's scene: the race starts
// with the ability buttons off; trigger zones show the brake tip and turn the brake buttons
// on, show the nitro tip and turn the ability buttons on, and show the braking-game tip.
class SecondRaceTutorial : public ATutorialScript {
public:
    SecondRaceTutorial() = default;
    // A copy has the zones and nothing of a race.
    SecondRaceTutorial(const SecondRaceTutorial& other);

    // Authored zones.
    Zone _brakeCollider;
    Zone _nitroCollider;
    Zone _brakeTipGameCollider;

    void SetupSecondTutorial(std::shared_ptr<IHudTutorialController> hudTutorial, std::shared_ptr<IHudInputController> hudInputController,
                             std::shared_ptr<IHudVersusController> hudVersusController);

    void ShowBrakeTip();
    void ShowNitroTip();
    void ShowBrakeGameTip();

protected:
    void OnCloned(const platform::engine::CloneMap& map) override;

private:
    std::shared_ptr<IHudInputController> _hudInputController;
    std::shared_ptr<IHudVersusController> _hudVersusController;
};

}  // namespace torvane
