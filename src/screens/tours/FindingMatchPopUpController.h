#pragma once

#include "screens/tours/FindingMatchPopUpModel.h"
#include "screens/tours/FindingMatchPopUpView.h"
#include "screens/tours/IFindingMatchPopUpController.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The finding-match pop-up: the player's card from the profile, one reel per opponent seat of a
// versus race. Back, and a resync, tell the search flow through OnCancelClicked; the pop-up
// never closes itself, the flow does.
class FindingMatchPopUpController final : public views::AScreenController<FindingMatchPopUpView, FindingMatchPopUpModel>,
                                          public IFindingMatchPopUpController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context) override { SetupScreen(context); }
    void SetMatchFound(const std::vector<MatchProfile>& profiles) override;
    platform::engine::Event<>& OnCancelClicked() override { return _onCancelClicked; }
    void Cancel();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    FindingMatchPopUpModel BuildModel() override;
    // A resync cancels the search rather than rebuilding the pop-up.
    void OnModelBuilt() override;

private:
    platform::engine::Event<> _onCancelClicked;
    bool _built = false;
};

}  // namespace torvane::screens
