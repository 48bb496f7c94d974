#pragma once

#include "screens/home/BottomBarView.h"
#include "screens/home/IHomeController.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The home screen's tabs: each leads to its state (the Cars and Workshop tabs with the
// selected deck), the current state's tab does nothing; the Workshop badge counts again on the
// frame after a card-count change of the profile's inventory, since the inventory marks an
// item owned and new only after it announced its first cards.
class BottomBarController final : public views::AScreenController<BottomBarView, BottomBarModel>, public IBottomBarController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, HomeLinks links) override {
        _links = std::move(links);
        SetupScreen(context);
    }

    void ChangeState(NavigatorState toState);

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    BottomBarModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    HomeLinks _links;
};

}  // namespace torvane::screens
