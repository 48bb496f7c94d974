#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "screens/race/PodiumModel.h"
#include "screens/race/PodiumView.h"
#include "views/AScreenController.h"

namespace torvane {
class DriverInfo;
}

namespace torvane::screens {

class IPodiumController : public virtual views::IViewController {
public:
    // chestIcon: the icon of the chest won, empty for none. backToMenu: the shell's way back to
    // the menu, which ends the race.
    virtual void Setup(views::IScreenContext& context, const std::vector<std::shared_ptr<DriverInfo>>& drivers, int numberOfLaps,
                       int softReward, int trophiesReward, const std::string& chestIcon, UniqueId track, UniqueId tourId,
                       std::function<void()> backToMenu) = 0;
};

// The podium: the first Continue reveals the race's details, the second returns to the menu.
class PodiumController final : public views::AScreenController<PodiumView, PodiumModel>, public IPodiumController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, const std::vector<std::shared_ptr<DriverInfo>>& drivers, int numberOfLaps, int softReward,
               int trophiesReward, const std::string& chestIcon, UniqueId track, UniqueId tourId,
               std::function<void()> backToMenu) override;
    void OnContinuePressed();
    int ContinuePresses() const { return continueButtonPressCount; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    PodiumModel BuildModel() override { return _built; }

private:
    PodiumModel _built;
    int continueButtonPressCount = 0;
    std::function<void()> _backToMenu;
};

}  // namespace torvane::screens
