/*
 * Runs the home screen and its top and bottom bars against a profile, and checks what they show,
 * what they send and where they lead. Tests change the model or press a control, run frames for
 * whatever is delayed or animated, then read the view, the recorded link calls and the server's
 * requests. The links given to a controller stand in for the rest of the menu: most just record
 * the call. Profile and tutorial steps must be set before a controller is set up, since that is
 * when it picks the tutorial to show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "config/rewards/ProfileRewards.h"
#include "metagame/decks/PlayerDeck.h"
#include "metagame/profile/ChestInventory.h"
#include "screens/chests/ChestPrice.h"
#include "screens/home/BottomBarController.h"
#include "screens/home/HomeController.h"
#include "screens/home/HomeFixture.h"
#include "screens/home/TopBarViewController.h"
#include "screens/race/MatchRewardAnimation.h"
#include "screens/tours/MatchDeckFigures.h"

namespace torvane::screens {
namespace {

using Form = ChestItem::Form;
using Step = PrivateProfile::TutorialStep;
// The reward has to be in the answer, because the ChestOpening link in Open expects the response
// to carry one.
constexpr const char* RewardAnswer = R"({"Code":"200","Msg":"","reward":{"currency":{"soft":30,"hard":1}}})";

TEST(GemPrice, RoundsTheSecondsOverTheRateUp) {
    struct Case {
        double seconds;
        float secondsPerHard;
        int price;
    };
    // 5400 / 720 is 7.5 and costs 8, while 120 / 60 is exactly 2 and stays 2. No time left costs
    // nothing, and a rate of zero gives 0 instead of a division by zero.
    for (const Case c : {Case{90, 60, 2}, Case{120, 60, 2}, Case{10800, 720, 15}, Case{5400, 720, 8}, Case{0, 60, 0}, Case{100, 0, 0}}) {
        EXPECT_EQ(GemPrice(c.seconds, c.secondsPerHard), c.price) << c.seconds << " s at " << c.secondsPerHard;
    }
}

class HomeScreens : public testing::HomeWorld {
protected:
    // Makes a home screen whose links write to the fixture's lists and shows it at once. The links
    // capture the fixture, and those that should return a controller return null, so no further
    // screen opens. A tutorial that is due can start during this call, so a test clears the lists
    // and sets the steps before it.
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
        links.Goto = [this](NavigatorState state) { went.push_back(state); };
        links.TutorialChangeName = [this] {
            ++namePopUps;
            return nullptr;
        };
        home->Setup(context, links);
        home->Present(false);
        return home;
    }
    // A slot number out of range throws from at() and does not read past the list.
    ChestItem& Slot(const HomeController& home, int slot) { return *home.view()->ChestSlots().at(static_cast<std::size_t>(slot)); }

    // The steps done, each set so that steps of an earlier case do not carry over.
    void Finish(std::initializer_list<Step> done) const {
        for (const Step step : {Step::FirstRace, Step::Upgrade, Step::OpenChest, Step::SetNameAndFlag}) {
            const bool finished = std::find(done.begin(), done.end(), step) != done.end();
            // Upgrade is the step with several parts: pressing through its first part sets it to
            // 1, so 3 is used for done, where the other steps take 1. Steps not listed go back to
            // 0.
            context.current->SetTutorialStepTo(step, finished ? (step == Step::Upgrade ? 3 : 1) : 0);
        }
    }

    std::vector<int> popUpSlots;
    std::vector<std::shared_ptr<ChestData::Item>> openings;
    std::vector<NavigatorState> went;
    int namePopUps = 0;
};

// An empty pop-up, to hold the gains back.
class StandingPopUp final : public views::IViewController {
public:
    void Present(bool) override {}
    void Dismiss() override {}
};

TEST_F(HomeScreens, SlotsFollowTheirChestsAndAnUnlockingChestTurnsOpenableByItself) {
    auto home = Open();
    // The login answer already fills slot 0; this fills slot 1 and leaves slots 2 and 3 empty.
    Chests().AddChestToSlot(Chest(torvane::testing::SilverChest), 1);
    ASSERT_EQ(home->view()->ChestSlots().size(), 4u);
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Idle);
    EXPECT_EQ(Slot(*home, 1).ShownForm(), Form::Idle) << "a slot change refreshes the screen";
    EXPECT_EQ(Slot(*home, 2).ShownForm(), Form::Empty);
    EXPECT_TRUE(Slot(*home, 2).TapToUnlockShown()) << "the hint shows on an empty slot too while nothing unlocks";

    // The server never answers here, so the slot is seen to change as soon as the unlock is asked
    // for.
    static_cast<void>(Chests().StartUnlockingChestSlot(0, context.chests));
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Unlocking);
    EXPECT_FALSE(Slot(*home, 0).TourShown());
    // 900 / 360 is 2.5, rounded up to 3.
    EXPECT_EQ(Slot(*home, 0).OpenCostText(), "3") << "900 s at 360 s a gem";
    for (int slot = 0; slot < 4; ++slot) EXPECT_FALSE(Slot(*home, slot).TapToUnlockShown()) << slot;

    // One second past the 900 the chest needs. Nothing in the profile is touched, so the one frame
    // that follows must find the change by itself.
    context.clock.Advance(TimeSpan::FromSeconds(901));
    Frames();
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Open) << "without a new set-up";
    EXPECT_FALSE(Slot(*home, 0).TourShown());
}

TEST_F(HomeScreens, ATapWhileTheOpenRequestIsOutSendsNothingMore) {
    auto home = Open();
    // An unlock time in the past makes the chest ready to open without going through an unlock.
    Chests().GetChestFromSlot(0)->LockedUntil = context.clock.UtcNow() - TimeSpan::FromSeconds(1);
    home->SlotClicked(0);
    // Still before the answer, so the request from the first tap is out; this tap adds neither a
    // request nor a click sound.
    home->SlotClicked(0);
    ASSERT_EQ(context.server->Count(), 1u);
    EXPECT_EQ(context.server->Route(0), "metagame.chestHandler.open");
    // The answer is what calls the ChestOpening link and empties the slot.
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
    // Setting the field does not refresh the screen, so the slot change below is needed to show
    // it: 120 points, clamped to 100.
    daily->CurrentUnlockPoints = 120;
    Chests().RemoveChestFromSlot(3);  // a slot change refreshes the screen
    auto& item = home->view()->DailyChest();
    EXPECT_EQ(item.DisplayedPoints(), 100) << "a set-up clamps to the points needed";
    home->view()->DailyChestUnlockPointsChanged(150);
    // 0.2 s into a count of one second, so the figure lies between 100 and 150. The 60 frames
    // further down take it to 1.4 s, past the end.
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
    // Taken before the resync to check that it leaves each controller with the same subscriptions,
    // with none added on top of the old.
    const auto homeHandles = home->modelSubscriptions();
    const auto barHandles = bar->modelSubscriptions();
    // Holding the old profile keeps it alive after the context lets go, so its events can still be
    // raised below.
    const auto old = context.current;

    // A copy, so the fixture's own answer stays as it was.
    auto next = answer;
    next["Profile"]["ChestSlots"]["chests"] = torvane::Json::array();
    next["Profile"]["HardCurrency"] = 90;
    // The context gets the new profile before the event is raised, because the controllers fetch
    // it from there when they hear of the resync.
    context.current = context.Build(next);
    context.resync.Invoke();
    EXPECT_EQ(home->modelSubscriptions(), homeHandles);
    EXPECT_EQ(bar->modelSubscriptions(), barHandles);
    EXPECT_EQ(Slot(*home, 0).ShownForm(), Form::Empty);
    EXPECT_EQ(bar->view()->ShownHard(), 90);

    // If the bar still listened to the old profile, this debit would move its counter off 90
    // within the 1.2 s that follow.
    ASSERT_TRUE(old->Wallet().DebitHardCurrency(40));
    Frames(60);
    EXPECT_EQ(bar->view()->ShownHard(), 90) << "the old profile is no longer heard";
    // The same change on the new profile must come through: 90 - 30 = 60.
    ASSERT_TRUE(context.current->Wallet().DebitHardCurrency(30));
    Frames(60);
    EXPECT_EQ(bar->view()->ShownHard(), 60);
    bar->Dismiss();
}

TEST_F(HomeScreens, TheWorkshopBadgeCountsUpgradesUntilANewItemReplacesItAndTheTabOfTheStateDoesNothing) {
    // Hides the fixture's list of the same name; this bar has its own links and does not come from
    // Open.
    std::vector<NavigatorState> went;
    HomeLinks links;
    links.Goto = [&went](NavigatorState state) { went.push_back(state); };
    auto bar = std::make_shared<BottomBarController>(*ui);
    bar->Setup(context, links);
    bar->Present(false);
    const auto& model = bar->model();
    EXPECT_EQ(model.NewItems, 0);
    // How many upgrades there are depends on the shipped configuration, so the badge is checked
    // against the model and not against a fixed number.
    EXPECT_EQ(bar->view()->UpgradeBadgeShown(), model.UpgradesAvailable >= 1);
    EXPECT_FALSE(bar->view()->NewBadgeShown());

    // The first cards of a car not owned yet: the bar is set up again on the next frame, when
    // the item is marked new.
    auto it = context.config()->Cars().begin();
    // The third car in the configuration's order, which has to be one the login answer does not
    // own.
    std::advance(it, 2);
    ASSERT_TRUE(context.current->Inventory().Add(it->first, 3));
    Frames();
    EXPECT_EQ(bar->model().NewItems, 1);
    EXPECT_TRUE(bar->view()->NewBadgeShown());
    EXPECT_FALSE(bar->view()->UpgradeBadgeShown()) << "the new-items badge replaces the upgrade badge";

    // Home is the state the bar starts in, so this is a press on the tab already open: no
    // navigation and no sound.
    bar->ChangeState(NavigatorState::Home);
    EXPECT_TRUE(went.empty()) << "the tab of the current state";
    EXPECT_EQ(context.audio.clicks, 0);
    bar->ChangeState(NavigatorState::Workshop);
    EXPECT_EQ(went, std::vector<NavigatorState>{NavigatorState::Workshop});
    EXPECT_EQ(context.audio.clicks, 1);
    bar->Dismiss();
}

TEST_F(HomeScreens, AnUnlockedTourLeadsToTheToursScreenASecondLaterUnlessTheBarHasGone) {
    // The bar stays for the first run and leaves halfway through the second, so both ends of the
    // delay are seen.
    for (const bool leaves : {false, true}) {
        std::vector<int> tours;
        HomeLinks links;
        links.ToursUnlocking = [&tours](int tour) { tours.push_back(tour); };
        auto bar = std::make_shared<TopBarViewController>(*ui);
        bar->Setup(context, links);
        bar->Present(false);
        context.current->OnTourUnlocked.Invoke(2);
        // 25 frames are 0.5 s; the 30 after them bring it to 1.1 s, just past the delay.
        // Dismissing in between must cancel the call.
        Frames(25);
        EXPECT_TRUE(tours.empty()) << "half a second on";
        if (leaves) bar->Dismiss();
        Frames(30);
        EXPECT_EQ(tours, leaves ? std::vector<int>{} : std::vector<int>{2}) << (leaves ? "left" : "stayed");
        bar->Dismiss();
    }
}

TEST_F(HomeScreens, TheFirstHomeTutorialDueLeadsItsTipsToItsButtonAndItsPressThrough) {
    enum class Led { Tours, FirstSlot, NamePopUp, Nothing };
    struct Case {
        const char* name;
        std::initializer_list<Step> done;
        bool firstSlotEmpty;
        int tips;
        Led led;
    };
    // The cases go through the order of precedence: race, then chest, then name. Upgrade is left
    // undone in all of them, even in the last, as home does not lead to it; the bottom bar does.
    for (const Case c : {
             Case{"race first, even with a chest", {}, false, 1, Led::Tours},
             Case{"the chest after the race", {Step::FirstRace}, false, 2, Led::FirstSlot},
             Case{"no chest to show: the name", {Step::FirstRace}, true, 0, Led::NamePopUp},
             Case{"all done", {Step::FirstRace, Step::OpenChest, Step::SetNameAndFlag}, false, 0, Led::Nothing},
         }) {
        SCOPED_TRACE(c.name);
        // A new profile for each case, since one of them empties a slot. The steps and the slot
        // are set before Open, which decides on the tutorial.
        context.current = context.Build(answer);
        Finish(c.done);
        if (c.firstSlotEmpty) Chests().RemoveChestFromSlot(0);
        went.clear();
        popUpSlots.clear();
        namePopUps = 0;
        context.hand = {};
        auto home = Open();
        EXPECT_EQ(namePopUps, c.led == Led::NamePopUp ? 1 : 0);
        // The name pop-up comes through its own link, with no blocker and no tips, so these cases
        // end here.
        if (c.tips == 0) {
            EXPECT_FALSE(home->TutorialShown());
            EXPECT_FALSE(context.stack.IsShowing());
            home->Dismiss();
            continue;
        }
        ASSERT_TRUE(home->TutorialShown());
        auto* blocker = Blocker();
        ASSERT_NE(blocker, nullptr);
        // Cases without tips have left the loop, so only the tours and first-slot tutorials reach
        // this choice.
        auto* button = c.led == Led::Tours ? home->view()->PlayOnlineButton() : home->view()->FirstChestSlotsRect();
        // Each press moves one tip on. The hand must have no target until the last tip is passed,
        // then exactly one.
        for (int tip = 0; tip < c.tips; ++tip) {
            EXPECT_TRUE(context.hand.targets.empty()) << "the hand waits for the last tip";
            blocker->view()->TipContinuePressed();
        }
        EXPECT_EQ(context.hand.targets, std::vector<platform::ui::RectTransform*>{button});
        // Pressing the highlighted button has to do what the button does, go to the tours or open
        // the first slot's pop-up, as well as end the tutorial.
        blocker->view()->PressHighlight();
        EXPECT_FALSE(context.stack.IsShowing()) << "the press closes the blocker";
        EXPECT_TRUE(context.hand.hidden);
        EXPECT_EQ(went, c.led == Led::Tours ? std::vector<NavigatorState>{NavigatorState::Tours} : std::vector<NavigatorState>{});
        EXPECT_EQ(popUpSlots, c.led == Led::FirstSlot ? std::vector<int>{0} : std::vector<int>{});
        home->Dismiss();
    }
}

TEST_F(HomeScreens, TheUpgradeTutorialLeadsAPlayerFromTheLowerHalfOfTheFieldToTheWorkshopOnce) {
    // With 8 seats half is 4: finishing fourth shows nothing, fifth and eighth lead to the
    // workshop. A last position of 0 shows nothing either.
    const int half = VersusSeats(*context.config()) / 2;
    ASSERT_GT(half, 0);
    struct Case {
        int lastPosition;
        bool led;
    };
    for (const Case c : {Case{0, false}, Case{half, false}, Case{half + 1, true}, Case{2 * half, true}}) {
        SCOPED_TRACE(c.lastPosition);
        // Coins and the cards added below make the selected car upgradable, so the last position
        // is all that decides between the cases.
        answer["Profile"]["SoftCurrency"] = 1000000;
        context.current = context.Build(answer);
        // Upgrade is left out and so set to 0, the one step still to do.
        Finish({Step::FirstRace, Step::OpenChest, Step::SetNameAndFlag});
        const auto& car = context.current->SelectedDeck().GetCar();
        ASSERT_TRUE(context.current->Inventory().Add(car->GetUniqueId(), 1000));
        ASSERT_TRUE(car->CanUpgradeWithItemsAndSoft(context.current->Wallet()));
        context.current->MatchRewards().SetRewards({}, c.lastPosition);
        context.hand = {};
        HomeLinks links;
        links.Goto = [this](NavigatorState state) { went.push_back(state); };
        went.clear();
        auto bar = std::make_shared<BottomBarController>(*ui);
        bar->Setup(context, links);
        bar->Present(false);
        // The bar puts the tutorial up on a frame after it is presented, not during the call.
        Frames();
        ASSERT_EQ(bar->TutorialShown(), c.led);
        if (!c.led) {
            bar->Dismiss();
            continue;
        }
        ASSERT_NE(Blocker(), nullptr);
        Blocker()->view()->TipContinuePressed();
        EXPECT_EQ(context.hand.targets, std::vector<platform::ui::RectTransform*>{bar->view()->CarsItem()});
        // A recount while it shows puts the blocker up again, once.
        ASSERT_TRUE(context.current->Inventory().Add(car->GetUniqueId(), 1));
        Frames();
        EXPECT_EQ(context.stack.Count(), 1u);
        Blocker()->view()->TipContinuePressed();
        Blocker()->view()->PressHighlight();
        // The press moves the step from 0 to 1, and that keeps the next bar from leading the
        // player here again.
        EXPECT_EQ(context.current->GetTutorialSubStep(Step::Upgrade), 1);
        EXPECT_EQ(went, std::vector<NavigatorState>{NavigatorState::Workshop});
        EXPECT_FALSE(context.stack.IsShowing());
        EXPECT_TRUE(context.hand.hidden);
        bar->Dismiss();

        // A second bar on the same profile, still with an upgrade to make and the same last
        // position; only the step differs.
        auto again = std::make_shared<BottomBarController>(*ui);
        again->Setup(context, links);
        again->Present(false);
        Frames();
        EXPECT_FALSE(again->TutorialShown()) << "the step moved on";
        again->Dismiss();
    }
}

TEST_F(HomeScreens, GainsFlyIntoTheirCountersCoinsOnceNoPopUpIsShownAndCountWhenTheyHaveLanded) {
    // Weak pointers, so that the test does not keep the animations alive and can see at the end
    // that they were released.
    std::vector<std::weak_ptr<MatchRewardAnimationViewController>> flights;
    std::vector<int> amounts;
    HomeLinks links;
    // Makes the real animation and notes its amount in the order the flights start. The controller
    // is returned, so the bar holds it as it would in the menu.
    links.RewardAnimation = [&](platform::ui::RectTransform* target, int amount, std::shared_ptr<const platform::ui::Sprite> sprite,
                                std::function<void()> onFinished) {
        auto made = std::make_shared<MatchRewardAnimationViewController>(*ui);
        made->Setup(context, target, amount, std::move(sprite), std::move(onFinished));
        flights.push_back(made);
        amounts.push_back(amount);
        return made;
    };
    auto bar = std::make_shared<TopBarViewController>(*ui);
    bar->Setup(context, links);
    bar->Present(false);
    auto& profile = *context.current;
    // The starting amounts come from the profile, and the checks below work with differences from
    // them.
    const int soft = profile.SoftCurrency();
    const int trophies = profile.Trophies();

    // Up before the rewards are applied, so the coins have to wait behind it.
    context.stack.ShowPopUp(std::make_shared<StandingPopUp>());
    profile.ApplyReward(CurrencyReward(300, 0));
    profile.ApplyReward(EloReward(12, context.config()->Tours().begin()->first));
    EXPECT_EQ(amounts, std::vector<int>{12}) << "trophies fly at once";
    // Time alone must not start the coins; they wait until the pop-up has closed.
    Frames(5);
    EXPECT_EQ(amounts, std::vector<int>{12}) << "the coins wait for the pop-up";
    EXPECT_EQ(bar->view()->ShownSoft(), soft);
    EXPECT_GT(bar->view()->ShownTrophies(), trophies) << "the trophies count while their tokens fly";
    // With the stack empty, the next frame sends the coins off, which puts 300 after the 12
    // trophies.
    context.stack.Back();
    Frames();
    EXPECT_EQ(amounts, (std::vector<int>{12, 300}));
    // 0.4 s into the coins' flight the counter must not have moved. The 150 frames below add 3 s,
    // enough for the landing and the count.
    Frames(20);
    EXPECT_EQ(bar->view()->ShownSoft(), soft) << "the coins count once their tokens have landed";
    Frames(150);
    EXPECT_EQ(bar->view()->ShownSoft(), soft + 300);
    EXPECT_EQ(bar->view()->ShownTrophies(), trophies + 12);
    for (const auto& flight : flights) EXPECT_TRUE(flight.expired()) << "a landed animation is released";
    bar->Dismiss();
}

}  // namespace
}  // namespace torvane::screens
