#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "metagame/profile/ChestInventory.h"
#include "screens/chests/ChestPrice.h"
#include "screens/home/BottomBarController.h"
#include "screens/home/HomeController.h"
#include "screens/home/HomeFixture.h"
#include "screens/home/TopBarViewController.h"

namespace torvane::screens {
namespace {

using Form = ChestItem::Form;
constexpr const char* RewardAnswer = R"({"Code":"200","Msg":"","reward":{"currency":{"soft":30,"hard":1}}})";

TEST(GemPrice, RoundsTheSecondsOverTheRateUp) {
    struct Case {
        double seconds;
        float secondsPerHard;
        int price;
    };
    for (const Case c : {Case{90, 60, 2}, Case{120, 60, 2}, Case{10800, 720, 15}, Case{5400, 720, 8}, Case{0, 60, 0}, Case{100, 0, 0}}) {
        EXPECT_EQ(GemPrice(c.seconds, c.secondsPerHard), c.price) << c.seconds << " s at " << c.secondsPerHard;
    }
}

class HomeScreens : public testing::HomeWorld {
protected:
    std::shared_ptr<HomeController> Open() {
        auto home = std::make_shared<HomeController>(*ui);
        HomeLinks links;
        links.OpenChestPopUp = [this](int slot) {
            popUpSlots.push_back(slot);
            return nullptr;
        };
        links.ChestOpening = [this](std::shared_ptr<const OpenChestResponse> response, std::shared_ptr<ChestData::Item> chest) {
            openings.push_back(chest);
            EXPECT_TRUE(response && response->Reward());
            return nullptr;
        };
        home->Setup(context, links);
        home->Present(false);
        return home;
    }
    ChestItem& Slot(const HomeController& home, int slot) { return *home.view()->ChestSlots().at(static_cast<std::size_t>(slot)); }

    std::vector<int> popUpSlots;
    std::vector<std::shared_ptr<ChestData::Item>> openings;
};

TEST_F(HomeScreens, SlotsFollowTheirChestsAndAnUnlockingChestTurnsOpenableByItself) {
    auto home = Open();
    Chests().AddChestToSlot(Chest(torvane::testing::SilverChest), 1);
    ASSERT_EQ(home->view()->ChestSlots().size(), 4u);
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Idle);
    EXPECT_EQ(Slot(*home, 1).ShownForm(), Form::Idle) << "a slot change refreshes the screen";
    EXPECT_EQ(Slot(*home, 2).ShownForm(), Form::Empty);
    EXPECT_TRUE(Slot(*home, 2).TapToUnlockShown()) << "the hint shows on an empty slot too while nothing unlocks";

    static_cast<void>(Chests().StartUnlockingChestSlot(0, context.chests));
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Unlocking);
    EXPECT_FALSE(Slot(*home, 0).TourShown());
    EXPECT_EQ(Slot(*home, 0).OpenCostText(), "3") << "900 s at 360 s a gem";
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(Slot(*home, slot).TapToUnlockShown()) << slot;

    context.clock.Advance(TimeSpan::FromSeconds(901));
    Frames();
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Open) << "without a new set-up";
    EXPECT_FALSE(Slot(*home, 0).TourShown());
}

TEST_F(HomeScreens, ATapWhileTheOpenRequestIsOutSendsNothingMore) {
    auto home = Open();
    Chests().GetChestFromSlot(0)->LockedUntil = context.clock.UtcNow() - TimeSpan::FromSeconds(1);
    home->SlotClicked(0);
    home->SlotClicked(0);
    ASSERT_EQ(context.server->Count(), 1u);
    EXPECT_EQ(context.server->Route(0), "metagame.chestHandler.open");
    context.server->Answer(0, RewardAnswer);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Empty);
    EXPECT_EQ(context.audio.clicks, 1);
}

TEST_F(HomeScreens, AnEmptySlotSendsNothingAndAChestNotReadyGoesToItsPopUp) {
    auto home = Open();
    home->SlotClicked(3);
    EXPECT_EQ(context.audio.clicks, 0) << "no sound for the message";
    home->SlotClicked(0);
    EXPECT_EQ(popUpSlots, std::vector<int>{0});
    EXPECT_EQ(context.server->Count(), 0u);
}

TEST_F(HomeScreens, TheDailyChestCountsToItsTargetUnclamped) {
    auto home = Open();
    auto daily = Chests().GetDailyChest();
    daily->CurrentUnlockPoints = 120;
    Chests().RemoveChestFromSlot(3);  // a slot change refreshes the screen
    auto& item = home->view()->DailyChest();
    EXPECT_EQ(item.DisplayedPoints(), 100) << "a set-up clamps to the points needed";
    home->view()->DailyChestUnlockPointsChanged(150);
    Frames(10);
    EXPECT_GT(item.DisplayedPoints(), 100);
    EXPECT_LT(item.DisplayedPoints(), 150) << "counts over a second";
    Frames(60);
    EXPECT_EQ(item.DisplayedPoints(), 150) << "reads 150/100 until the next set-up";
}

TEST_F(HomeScreens, AResyncShowsTheNewProfileAndLeavesTheOldOnesEventsAlone) {
    auto home = Open();
    auto bar = std::make_shared<TopBarViewController>(*ui);
    bar->Setup(context, {});
    bar->Present(false);
    const auto homeHandles = home->modelSubscriptions();
    const auto barHandles = bar->modelSubscriptions();
    const auto old = context.current;

    auto next = answer;
    next["Profile"]["ChestSlots"]["chests"] = torvane::Json::array();
    next["Profile"]["HardCurrency"] = 90;
    context.current = context.Build(next);
    context.resync.Invoke();
    EXPECT_EQ(home->modelSubscriptions(), homeHandles);
    EXPECT_EQ(bar->modelSubscriptions(), barHandles);
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Empty);
    EXPECT_EQ(bar->view()->ShownHard(), 90);

    ASSERT_TRUE(old->Wallet().DebitHardCurrency(40));
    Frames(60);
    EXPECT_EQ(bar->view()->ShownHard(), 90) << "the old profile is no longer heard";
    ASSERT_TRUE(context.current->Wallet().DebitHardCurrency(30));
    Frames(60);
    EXPECT_EQ(bar->view()->ShownHard(), 60);
    bar->Dismiss();
}

TEST_F(HomeScreens, TheWorkshopBadgeCountsUpgradesUntilANewItemReplacesItAndTheTabOfTheStateDoesNothing) {
    std::vector<NavigatorState> went;
    HomeLinks links;
    links.Goto = [&went](NavigatorState state) { went.push_back(state); };
    auto bar = std::make_shared<BottomBarController>(*ui);
    bar->Setup(context, links);
    bar->Present(false);
    const auto& model = bar->model();
    EXPECT_EQ(model.NewItems, 0);
    EXPECT_EQ(bar->view()->UpgradeBadgeShown(), model.UpgradesAvailable >= 1);
    EXPECT_FALSE(bar->view()->NewBadgeShown());

    // The first cards of a car not owned yet: the bar is set up again on the next frame, when
    // the item is marked new.
    auto it = context.config()->Cars().begin();
    std::advance(it, 2);
    ASSERT_TRUE(context.current->Inventory().Add(it->first, 3));
    Frames();
    EXPECT_EQ(bar->model().NewItems, 1);
    EXPECT_TRUE(bar->view()->NewBadgeShown());
    EXPECT_FALSE(bar->view()->UpgradeBadgeShown()) << "the new-items badge replaces the upgrade badge";

    bar->ChangeState(NavigatorState::Home);
    EXPECT_TRUE(went.empty()) << "the tab of the current state";
    EXPECT_EQ(context.audio.clicks, 0);
    bar->ChangeState(NavigatorState::Workshop);
    EXPECT_EQ(went, std::vector<NavigatorState>{NavigatorState::Workshop});
    EXPECT_EQ(context.audio.clicks, 1);
    bar->Dismiss();
}

TEST_F(HomeScreens, AnUnlockedTourLeadsToTheToursScreenASecondLaterUnlessTheBarHasGone) {
    for (const bool leaves : {false, true}) {
        std::vector<int> tours;
        HomeLinks links;
        links.ToursUnlocking = [&tours](int tour) { tours.push_back(tour); };
        auto bar = std::make_shared<TopBarViewController>(*ui);
        bar->Setup(context, links);
        bar->Present(false);
        context.current->OnTourUnlocked.Invoke(2);
        Frames(25);
        EXPECT_TRUE(tours.empty()) << "half a second on";
        if (leaves) bar->Dismiss();
        Frames(30);
        EXPECT_EQ(tours, leaves ? std::vector<int>{} : std::vector<int>{2}) << (leaves ? "left" : "stayed");
        bar->Dismiss();
    }
}

}  // namespace
}  // namespace torvane::screens
