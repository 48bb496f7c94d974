#pragma once

#include <string_view>

#include "screens/home/BottomBarView.h"
#include "screens/home/IHomeController.h"
#include "views/AScreenController.h"
#include "views/tutorial/TutorialOverlay.h"

namespace torvane::screens {

// The home screen's tabs: each leads to its state (the Cars and Workshop tabs with the
// selected deck), the current state's tab does nothing; the Workshop badge counts again on the
// frame after a card-count change of the profile's inventory, since the inventory marks an
// item owned and new only after it announced its first cards. A player who finished the last
// race in the lower half of the field and can pay an upgrade of the deck's car is led to the
// Workshop tab, on the frame after the bar is shown (over the home screen shown after it) and
// again after every recount while the tutorial holds.
class BottomBarController final : public views::AScreenController<BottomBarView, BottomBarModel>, public IBottomBarController {
public:
    using AScreenController::AScreenController;

    struct LocalizationKeys {
        static constexpr std::string_view TutorialUpgradePositive = "tutorial.upgrade_positive";
    };

    void Setup(views::IScreenContext& context, HomeLinks links) override {
        _links = std::move(links);
        SetupScreen(context);
    }

    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    void ChangeState(NavigatorState toState);
    // The upgrade tutorial shows while the bar is on the home screen.
    bool DisplayGoHomeTutorial() const;
    bool GetTutorialStepsForUpgrade() const;
    bool TutorialShown() const { return _tutorial.Shown(); }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    BottomBarModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;
    void OnModelBuilt() override;

private:
    void SetupAgain();

    HomeLinks _links;
    bool _showTutorialHandCars = false;
    views::TutorialOverlay _tutorial;
};

}  // namespace torvane::screens
