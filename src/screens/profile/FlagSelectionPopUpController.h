#pragma once

#include <functional>

#include "screens/profile/FlagSelectionPopUpModel.h"
#include "screens/profile/FlagSelectionPopUpView.h"
#include "screens/profile/IFlagSelectionPopUpController.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The flag selection pop-up: a pick plays the click, is handed to the caller once, and closes
// the pop-up; closing without a pick hands nothing.
class FlagSelectionPopUpController final : public views::AScreenController<FlagSelectionPopUpView, FlagSelectionPopUpModel>,
                                           public IFlagSelectionPopUpController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, std::function<void(UniqueId)> onSelected) override;

    void OnFlagSelected(UniqueId flagId);
    void OnClosed();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    FlagSelectionPopUpModel BuildModel() override;

private:
    std::function<void(UniqueId)> _onSelected;
    bool _closed = false;
};

}  // namespace torvane::screens
