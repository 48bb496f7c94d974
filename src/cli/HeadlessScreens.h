#pragma once

#include <memory>

#include "cli/HeadlessControls.h"
#include "race/IRaceScreens.h"

namespace torvane {

// The application around a headless race: no screens, the autopilot on the controls, and
// the tutorial HUD it is given (none: the do-nothing one).
class HeadlessScreens : public IRaceScreens {
public:
    explicit HeadlessScreens(std::shared_ptr<IHudTutorialController> tutorial = nullptr) : _tutorial(std::move(tutorial)) {}

    HudControllers GetHud(GameState state) override;

private:
    std::shared_ptr<HeadlessHudInputController> _input = std::make_shared<HeadlessHudInputController>();
    std::shared_ptr<IHudTutorialController> _tutorial;
};

}  // namespace torvane
