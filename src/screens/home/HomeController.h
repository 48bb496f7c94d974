#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "foundation/tasks/Task.h"
#include "metagame/client/ErrorResponse.h"
#include "metagame/responses/OpenChestResponse.h"
#include "screens/home/HomeModel.h"
#include "screens/home/HomeView.h"
#include "screens/home/IHomeController.h"
#include "views/AScreenController.h"
#include "views/ShortLivedMessageViewController.h"
#include "views/tutorial/TutorialOverlay.h"

namespace torvane::screens {

// The hub of the menus. It shows the profile's chests and keeps them current on every slot
// change and resync, opens a ready chest in place, sends a chest that is not ready to the
// open-chest pop-up, and half a second after it is made pays the last race's rewards into the
// profile. One open request at a time per chest: a tap on a chest whose request is out does
// nothing. Once on screen it runs the first home tutorial due: the race (to the tours), the
// chest (to the first slot's chest), or the name pop-up. Made shared: its requests hold it
// weakly.
class HomeController final : public views::AScreenController<HomeView, HomeModel>,
                             public IHomeController,
                             public std::enable_shared_from_this<HomeController> {
public:
    using AScreenController::AScreenController;

    static constexpr double RewardsDelaySeconds = 0.5;

    struct LocalizationKeys {
        static constexpr std::string_view FirstMatchTutorialMessage = "tutorial.race_coach";
        static constexpr std::string_view TutorialEarnings = "tutorial.earnings";
        static constexpr std::string_view TutorialChest = "tutorial.chest";
    };

    void Setup(views::IScreenContext& context, HomeLinks links) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override;
    bool TutorialShown() const { return _tutorial.Shown(); }

    void Settings();
    void Play();
    void Training();
    void Rankings();
    void SlotClicked(std::int32_t slot);
    void FreeChestClicked();
    void DailyChestClicked();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    HomeModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    using OpenRequest = Task<std::pair<MetagameClient::ErrorResponsePtr, std::shared_ptr<OpenChestResponse>>>;
    static Task<void> ConsumeRewardsLater(std::weak_ptr<HomeController> self);
    static Task<void> Open(std::weak_ptr<HomeController> self, std::shared_ptr<ChestData::Item> chest, OpenRequest request);
    void StartOpen(const std::shared_ptr<ChestData::Item>& chest, OpenRequest request);
    void Click() const;
    void Message(std::string text);
    void Show(HomeLinks::Made popUp) const;
    void CheckTutorials();
    void DailyPointsChanged(std::int32_t points, std::int32_t change);

    HomeLinks _links;
    bool _closed = false;
    bool _showRaceTutorial = false;
    bool _showChestTutorial = false;
    bool _tutorialsChecked = false;
    views::TutorialOverlay _tutorial;
    // Chests whose open request is out.
    std::set<const ChestData::Item*> _opening;
    std::vector<std::shared_ptr<views::ShortLivedMessageViewController>> _messages;
};

}  // namespace torvane::screens
