#pragma once

#include "screens/race/RaceFinishedView.h"
#include "views/AScreenController.h"
#include "views/IViewController.h"

namespace torvane::screens {

class IRaceFinishedViewController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context) = 0;
    virtual void ShowFinalPosition(int finalPosition) = 0;
};

// The race-finished overlay; only a versus race tells it the final place.
class RaceFinishedViewController final : public views::AScreenController<RaceFinishedView, RaceFinishedViewModel>,
                                         public IRaceFinishedViewController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context) override { SetupScreen(context); }
    void ShowFinalPosition(int finalPosition) override {
        if (auto* shown = view()) shown->ShowRaceFinished(finalPosition);
    }

protected:
    void ResgisterViewEvents() override {}
    void UnresgisterViewEvents() override {}
    RaceFinishedViewModel BuildModel() override { return {}; }
};

}  // namespace torvane::screens
