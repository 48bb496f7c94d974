#pragma once

#include <memory>

#include "screens/home/IHomeController.h"
#include "screens/home/TopBarView.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The top bar over the menu states: it counts the profile's trophies and balances to every new
// value the profile announces, and opens the profile pop-up and the store. Its profile events
// are held as the model's handles, so a resync drops the old profile's before it subscribes to
// the new one. A tour unlocked leads to the tours screen a second of game time later, unless
// the bar has left the screen meanwhile.
class TopBarViewController final : public views::AScreenController<TopBarView, TopBarModel>, public ITopBarController {
public:
    using AScreenController::AScreenController;

    static constexpr float TourUnlockDelaySeconds = 1.0f;

    void Setup(views::IScreenContext& context, HomeLinks links) override {
        _links = std::move(links);
        SetupScreen(context);
    }

    void ShowProfilePopup();
    void ShowStore();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    TopBarModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    std::shared_ptr<const platform::ui::Sprite> ProfileSprite(const UniqueId& imageId) const;

    HomeLinks _links;
};

}  // namespace torvane::screens
