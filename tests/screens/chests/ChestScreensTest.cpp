/*
 * Plays the chest pop-ups against a recorded server and checks gems, slots, tutorial progress and
 * what opens next. PopUp puts the controller on the context's stack with Links, whose callbacks
 * only take notes instead of opening screens. Pressing a button sends a request that stays pending
 * until the test calls Answer or Fail, so the state can be checked before and after the reply. The
 * last two tests follow a won car from the opening to the new-car pop-up and into the deck.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/json/JsonMapping.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/responses/OpenChestResponse.h"
#include "screens/chests/ChestOpeningController.h"
#include "screens/chests/NewCarPopUpController.h"
#include "screens/chests/OpenChestPopUpController.h"
#include "screens/home/HomeFixture.h"

namespace torvane::screens {
namespace {

using Step = PrivateProfile::TutorialStep;
// In the notification test this is the chest whose unlock is too short to ask for permission.
constexpr const char* TutorialChest = "3c788e86-4f84-5df3-a4ba-1990da0d618c";

class ChestScreens : public testing::HomeWorld {
protected:
    // The callbacks that should return a pop-up return null, so nothing new lands on the stack and
    // IsShowing tells whether the pop-up under test has closed.
    ChestLinks Links() {
        ChestLinks links;
        links.ChestOpening = [this](std::shared_ptr<const OpenChestResponse>, std::shared_ptr<ChestData::Item> chest) {
            openings.push_back(chest);
            return nullptr;
        };
        links.NewCar = [this](std::shared_ptr<const CarData> car) {
            cars.push_back(car);
            return nullptr;
        };
        links.Workshop = [this](int deck) { workshops.push_back(deck); };
        links.AskNotificationPermission = [this] { ++permissions; };
        return links;
    }
    std::shared_ptr<OpenChestPopUpController> PopUp(int slot) {
        auto popUp = std::make_shared<OpenChestPopUpController>(*ui);
        popUp->Setup(context, slot, Links());
        context.stack.ShowPopUp(popUp);
        return popUp;
    }
    // A silver chest in slot 0: 10 800 s, 30 gems at 360 s a gem.
    void SilverInFirstSlot() { Chests().AddChestToSlot(Chest(torvane::testing::SilverChest), 0); }
    // Takes the id by position in the table's own order. The index must be below the table's size,
    // as std::advance does not check it.
    std::string Id(const auto& table, std::size_t index) const {
        auto it = table.begin();
        std::advance(it, index);
        return it->second->GetUniqueId().ToString();
    }

    std::vector<std::shared_ptr<ChestData::Item>> openings;
    std::vector<std::shared_ptr<const CarData>> cars;
    std::vector<int> workshops;
    int permissions = 0;
};

TEST_F(ChestScreens, TooFewGemsSendNothingAndKeepThePopUp) {
    // One gem short of the 30 the silver chest costs. The profile is built from answer, so it has
    // to be rebuilt for the change to count.
    answer["Profile"]["HardCurrency"] = 29;
    context.current = context.Build(answer);
    SilverInFirstSlot();
    auto popUp = PopUp(0);
    popUp->OpenNow();
    EXPECT_EQ(context.server->Count(), 0u);
    EXPECT_EQ(context.stack.Top(), popUp.get());
    EXPECT_EQ(context.current->HardCurrency(), 29);
    EXPECT_FALSE(context.current->IsTutorialStepFinished(Step::OpenChest));
}

TEST_F(ChestScreens, ARefusedEarlyOpenGivesTheGemsBackAndLeavesTheTutorialUnfinished) {
    SilverInFirstSlot();
    auto popUp = PopUp(0);
    popUp->OpenNow();
    // The second press falls while the first request is pending and must send nothing.
    popUp->OpenNow();
    ASSERT_EQ(context.server->Count(), 1u) << "one request at a time";
    EXPECT_EQ(context.server->Parameters(0), (Json{{"Slot", 0}, {"Gems", 30}}));
    // The gems go as soon as the request is sent, 40 - 30 = 10, and the refusal below puts the 30
    // back.
    EXPECT_EQ(context.current->HardCurrency(), 10);
    context.server->Fail(0, "403", "Not enough gems");
    EXPECT_EQ(context.current->HardCurrency(), 40);
    // A refusal by the server closes the pop-up, unlike too few gems, which keeps it open and
    // sends nothing.
    EXPECT_FALSE(context.stack.IsShowing());
    EXPECT_TRUE(openings.empty());
    EXPECT_FALSE(context.current->IsTutorialStepFinished(Step::OpenChest));
}

TEST_F(ChestScreens, AnEarlyOpenPaysOnceFinishesTheTutorialAndShowsWhatItGave) {
    SilverInFirstSlot();
    auto popUp = PopUp(0);
    popUp->OpenNow();
    context.server->Answer(0, R"({"Code":"200","Msg":"","reward":{"currency":{"soft":30,"hard":0}}})");
    // Still 10: the price was taken at the press and the answer must not take it again.
    EXPECT_EQ(context.current->HardCurrency(), 10);
    EXPECT_FALSE(Chests().GetChestFromSlot(0));
    EXPECT_FALSE(context.stack.IsShowing());
    // The slot is already empty, yet the opening is handed the chest that was in it.
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0]->GetUniqueId(), UniqueId::Parse(torvane::testing::SilverChest));
    EXPECT_TRUE(context.current->IsTutorialStepFinished(Step::OpenChest));
}

TEST_F(ChestScreens, TheOpenChestTutorialLeadsToOpenNowAndEndsWithTheOpen) {
    SilverInFirstSlot();
    auto popUp = PopUp(0);
    ASSERT_TRUE(popUp->TutorialShown());
    EXPECT_EQ(context.hand.targets, std::vector<platform::ui::RectTransform*>{popUp->view()->OpenNowRect()}) << "no tips: at once";
    ASSERT_NE(Blocker(), nullptr);
    // The first press comes too early and is swallowed. After 15 frames the same press goes
    // through to Open Now, so a hurried double tap can't spend gems.
    Blocker()->view()->PressHighlight();
    EXPECT_EQ(context.server->Count(), 0u) << "the second tap of the double tap that opened the pop-up";
    Frames(15);
    Blocker()->view()->PressHighlight();
    ASSERT_EQ(context.server->Count(), 1u);
    EXPECT_EQ(context.server->Route(0), "metagame.chestHandler.openEarly");
    EXPECT_EQ(context.stack.Top(), popUp.get()) << "the blocker has closed";
    EXPECT_TRUE(context.hand.hidden);
    context.server->Answer(0, R"({"Code":"200","Msg":"","reward":{"currency":{"soft":30,"hard":0}}})");
    EXPECT_TRUE(context.current->IsTutorialStepFinished(Step::OpenChest));

    // The first chest was opened, so the slot is free for another; the finished step keeps the
    // tutorial away.
    SilverInFirstSlot();
    EXPECT_FALSE(PopUp(0)->TutorialShown()) << "done once";
}

TEST_F(ChestScreens, StartingToUnlockAsksForNotificationsOnlyForUnlocksLongerThanFiveSeconds) {
    struct Case {
        const char* chest;
        int permissions;
    };
    for (const Case c : {Case{torvane::testing::WoodenChest, 1}, Case{TutorialChest, 0}}) {
        Chests().AddChestToSlot(Chest(c.chest), 1);
        // Clears any lock time on the chest and empties slot 0, so nothing from the fixture or the
        // previous round takes part.
        Chests().GetChestFromSlot(1)->LockedUntil.reset();
        Chests().RemoveChestFromSlot(0);
        permissions = 0;
        // The server keeps its requests across the rounds, so the count before the press is also
        // the index of the new one.
        const auto sent = context.server->Count();
        PopUp(1)->StartUnlocking();
        EXPECT_EQ(context.server->Count(), sent + 1) << c.chest;
        EXPECT_EQ(context.server->Route(sent), "metagame.chestHandler.startUnlocking");
        // Permission is asked and the pop-up closed while the request is still unanswered; the
        // reply comes only at the end of the round.
        EXPECT_EQ(permissions, c.permissions) << c.chest;
        EXPECT_FALSE(context.stack.IsShowing());
        context.server->Answer(sent);
    }
}

TEST_F(ChestScreens, TheOpeningMarksTheFirstCarsCardsAndOffersItWhenClosed) {
    const auto& config = *context.config();
    const std::string owned = Id(config.Cars(), 0);
    const std::string fresh = Id(config.Cars(), 2);
    const std::string steering = Id(config.CarSteeringSystems(), 1);
    const auto text = R"({"Code":"200","Msg":"","reward":{"currency":{"soft":0,"hard":25},"cards":[{"quantity":4,"itemId":")" + fresh +
                      R"("},{"quantity":3,"itemId":")" + steering + R"("},{"quantity":2,"itemId":")" + owned + R"("}]}})";
    const auto response = std::make_shared<OpenChestResponse>(ReadJsonText<OpenChestResponse>(text));
    // The rewards are in the profile before the opening is set up, so it can't know a new car by
    // its absence from the inventory. It must still mark the car at index 2 and not the one
    // already owned.
    context.current->ApplyRewards(response->Reward()->Rewards());

    auto opening = std::make_shared<ChestOpeningController>(*ui);
    opening->Setup(context, response, Chests().GetChestFromSlot(0), Links());
    context.stack.ShowPopUp(opening);
    ASSERT_TRUE(opening->CarWon());
    EXPECT_EQ(opening->CarWon()->GetUniqueId().ToString(), fresh);
    const auto& tiles = opening->view()->Tiles();
    ASSERT_EQ(tiles.size(), 4u) << "three cards and the gems; no coins for 0";
    // Only a car's first cards carry the mark: the steering system and the owned car's extra cards
    // don't.
    EXPECT_TRUE(tiles[0]->NewShown());
    EXPECT_EQ(tiles[0]->AmountText(), "X4");
    EXPECT_FALSE(tiles[1]->NewShown());
    EXPECT_EQ(tiles[1]->Rarity(), ItemData::Rarity::Legendary) << "a steering system is in no map";
    EXPECT_FALSE(tiles[2]->NewShown());
    EXPECT_EQ(tiles[3]->AmountText(), "X25");
    EXPECT_EQ(tiles[3]->Rarity(), ItemData::Rarity::Legendary);

    opening->Close();
    EXPECT_FALSE(context.stack.IsShowing());
    // The new car is offered on closing, not while the tiles are shown, and only once.
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->GetUniqueId().ToString(), fresh);
}

TEST_F(ChestScreens, SeeingTheNewCarPutsItIntoTheSelectedDeckBeforeTheWorkshopOpens) {
    const auto& config = *context.config();
    const auto car = config.Cars().Find(UniqueId::Parse(Id(config.Cars(), 2)));
    // The player must hold the car before it can go into a deck, as would be the case after a win.
    context.current->Inventory().Add(car->GetUniqueId(), 4);
    const int deck = context.current->SelectedDeckIndex();

    auto stay = std::make_shared<NewCarPopUpController>(*ui);
    stay->Setup(context, car, Links());
    context.stack.ShowPopUp(stay);
    // Continue only closes the pop-up: the deck stays as it was and the workshop is not opened.
    stay->Continue();
    EXPECT_NE(context.current->SelectedDeck().GetCar()->GetUniqueId(), car->GetUniqueId());
    EXPECT_TRUE(workshops.empty());

    auto see = std::make_shared<NewCarPopUpController>(*ui);
    see->Setup(context, car, Links());
    context.stack.ShowPopUp(see);
    see->SeeTheCar();
    // The deck changes without waiting for the server, whose request is left unanswered here. The
    // count of one also shows that Continue sent nothing.
    EXPECT_EQ(context.current->SelectedDeck().GetCar()->GetUniqueId(), car->GetUniqueId());
    ASSERT_EQ(context.server->Count(), 1u);
    EXPECT_EQ(context.server->Route(0), "metagame.playerHandler.equipItemOnDeck");
    EXPECT_FALSE(context.stack.IsShowing());
    // The workshop gets the index of the deck that was selected at the start, the one the car was
    // put into.
    EXPECT_EQ(workshops, std::vector<int>{deck});
}

}  // namespace
}  // namespace torvane::screens
