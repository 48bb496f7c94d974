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
// the bar has left the screen meanwhile. A gain flies its tokens into the counter first: trophies
// at once while their counter counts, coins and gems once no pop-up is shown, their counter
// counting when the tokens have landed to the balance the profile holds then. Made shared: the
// tokens' callbacks hold it weakly.
class TopBarViewController final : public views::AScreenController<TopBarView, TopBarModel>,
                                   public ITopBarController,
                                   public std::enable_shared_from_this<TopBarViewController> {
public:
    using AScreenController::AScreenController;

    static constexpr float TourUnlockDelaySeconds = 1.0f;

    void Setup(views::IScreenContext& context, HomeLinks links) override {
        _links = std::move(links);
        SetupScreen(context);
    }

    void Dismiss() override;

    void ShowProfilePopup();
    void ShowStore();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    TopBarModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    std::shared_ptr<const platform::ui::Sprite> ProfileSprite(const UniqueId& imageId) const;
    void FlyGain(TopBarView::Counted counter, std::int32_t change);
    void Fly(platform::ui::RectTransform* target, std::int32_t amount, const std::shared_ptr<const platform::ui::Sprite>& sprite,
             std::function<void()> onLanded) const;

    HomeLinks _links;
    bool _closed = false;
};

}  // namespace torvane::screens
