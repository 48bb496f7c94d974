/*
 * Follows one player's profile through trophies, races, settings, the wallet, rewards, equipping
 * and purchases, starting from the fixture's answer with 500 soft and 40 hard. Changes go in
 * through setters, the wallet, the store or ApplyReward, and come out as new state, as events and
 * as analytics entries. The tests turn events into strings, so one comparison covers their values,
 * their number and their order. Several tests log refusals and check that balances stay as they
 * were.
 */
#include "metagame/profile/PrivateProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/rewards/ProfileRewards.h"
#include "metagame/store/Store.h"
#include "metagame/support/ProfileFixture.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;
using Step = TutorialProfile::TutorialStep;
using Strings = std::vector<std::string>;

class PrivateProfileTest : public testing::ProfileFixture {
protected:
    // Tours are picked by their position in the shipped configuration, so the trophy limits in the
    // tests depend on its order.
    UniqueId Tour(int index) const { return testing::ShippedConfig()->Tours().Values()[static_cast<std::size_t>(index)]->GetUniqueId(); }
    std::shared_ptr<CarData::CarItem> FirstCar() {
        return profile->Inventory().GetItem<CarData::CarItem>(testing::ShippedConfig()->Cars().begin()->first);
    }
};

TEST_F(PrivateProfileTest, TrophiesRaiseTheMaximumAndOpenToursOnce) {
    // 30 + 45 trophies, no maximum in the answer: 75.
    EXPECT_EQ(profile->MaxTrophies(), 75);
    Strings events;
    profile->OnTrophiesChanged.Subscribe(
        [&](int total, int delta) { events.push_back("trophies " + std::to_string(total) + " " + std::to_string(delta)); });
    profile->OnTourUnlocked.Subscribe(
        [&](int tour) { events.push_back("tour " + std::to_string(tour) + " at max " + std::to_string(profile->MaxTrophies())); });

    profile->ApplyReward(EloReward(330, Tour(0)));  // 405: tour 1 opens at 400
    profile->ApplyReward(EloReward(-20, Tour(0)));  // 385: no maximum, no tour
    profile->ApplyReward(EloReward(10, Tour(2)));   // a tour without an entry gets one
    // The order matters to subscribers: the trophy event comes first, and when the tour event
    // fires the maximum still reads 75, becoming 405 only afterwards. The loss of 20 raises no
    // tour event, and neither does climbing back to 395, which stays below the maximum.
    EXPECT_EQ(events, (Strings{"trophies 405 330", "tour 1 at max 75", "trophies 385 -20", "trophies 395 10"}));
    EXPECT_EQ(profile->MaxTrophies(), 405);
    // Tour 0 began with 30 trophies: 30 + 330 - 20 = 340.
    EXPECT_EQ(profile->GetTourTrophies(Tour(0)), 340);
    EXPECT_EQ(profile->GetTourTrophies(Tour(2)), 10);
    EXPECT_EQ(profile->MaxTour(), 1);
}

TEST_F(PrivateProfileTest, RaceCountFinishesTheRaceStepsAndIsSaved) {
    Strings counts;
    profile->OnRaceCountChanged.Subscribe([&](int count) { counts.push_back(std::to_string(count)); });
    profile->SetRaceCount(1);
    profile->SetRaceCount(2);
    // Puts the tutorial back on the second race although the count is already 2. Setting 2 again
    // must finish that step even though the count does not change.
    profile->SetTutorialStepTo(Step::SecondRace, 0);
    profile->SetRaceCount(2);  // the same count: no event, the step again
    // Jumps from 2 to 4. The third race stays unfinished, so a step is not finished by a count
    // that merely passes it.
    profile->SetRaceCount(4);
    EXPECT_EQ(counts, (Strings{"1", "2", "4"}));
    EXPECT_TRUE(profile->IsTutorialStepFinished(Step::FirstRace));
    EXPECT_TRUE(profile->IsTutorialStepFinished(Step::SecondRace));
    EXPECT_FALSE(profile->IsTutorialStepFinished(Step::ThirdRace));
    // Reloading first makes the check read what was stored, not what is still held in memory.
    prefs.Reload();
    EXPECT_EQ(PreferenceStore::GetInt(PrivateProfile::TotalRacesKey), 4);
}

TEST_F(PrivateProfileTest, SettersRaiseOnlyOnChangeButTheCameraFlagAlways) {
    int names = 0, flags = 0, bob = 0, decks = 0;
    profile->OnNameChanged.Subscribe([&](const std::string&) { ++names; });
    profile->OnFlagIdChanged.Subscribe([&](const UniqueId&) { ++flags; });
    profile->OnCameraBobChanged.Subscribe([&](bool) { ++bob; });
    profile->OnSelectedDeckChanged.Subscribe([&](int) { ++decks; });
    // The fixture's player already has this name, so of the two calls only the second raises the
    // event.
    profile->SetName("Ada");
    profile->SetName("Grace");
    profile->SetFlagId(profile->FlagId());
    profile->SetEnableCameraBobHead(false);
    profile->SetEnableCameraBobHead(false);
    profile->SetSelectedDeckIndex(1);
    profile->SetSelectedDeckIndex(1);
    EXPECT_EQ(names, 1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(bob, 2);
    EXPECT_EQ(decks, 1);
    EXPECT_EQ(PreferenceStore::GetInt(PrivateProfile::SelectedDeckKey), 1);
    // The setter takes an index without a deck behind it; the throw comes when the deck is asked
    // for. Callers must have a valid index before they read SelectedDeck.
    profile->SetSelectedDeckIndex(5);
    EXPECT_THROW(profile->SelectedDeck(), std::out_of_range);
}

TEST_F(PrivateProfileTest, TheWalletDebitsOnlyWhatItHolds) {
    Strings currency;
    profile->OnCurrencyChanged.Subscribe([&](int soft, int hard, int softDelta, int hardDelta) {
        currency.push_back(std::to_string(soft) + " " + std::to_string(hard) + " " + std::to_string(softDelta) + " " +
                           std::to_string(hardDelta));
    });
    auto& wallet = profile->Wallet();
    // The hash is the two balances combined by exclusive or: 500 and 40 give 476. With both at 0
    // it is 0, as it would be for any two equal balances.
    EXPECT_EQ(profile->StateHash(), 500 ^ 40);
    // One more than the balance is refused, the exact balance is accepted and leaves 0.
    EXPECT_FALSE(wallet.DebitSoftCurrency(501));
    EXPECT_TRUE(wallet.DebitSoftCurrency(500));
    EXPECT_FALSE(wallet.DebitHardCurrency(-10));  // no price raises a balance
    EXPECT_FALSE(wallet.HasEnoughSoftCurrency(-1));
    EXPECT_TRUE(wallet.DebitHardCurrency(40));
    EXPECT_EQ(profile->SoftCurrency(), 0);
    EXPECT_EQ(profile->HardCurrency(), 0);
    EXPECT_EQ(profile->StateHash(), 0);
    // Each entry reads soft, hard, soft change, hard change. Two entries for five calls show that
    // the refused debits and the plain question raised nothing.
    EXPECT_EQ(currency, (Strings{"0 40 -500 0", "0 0 0 -40"}));
    EXPECT_EQ(analytics->events, (Strings{"soft -500 0", "hard -40 0"}));
}

TEST_F(PrivateProfileTest, CardsPayForAnUpgradeOfTheirCarOnly) {
    testing::LogCapture log;
    const auto car = FirstCar();
    const auto next = car->GetNextPartUpgrade();
    ASSERT_TRUE(next);
    const int price = next->BuyInfo().ItemCurrency().Value();
    auto& wallet = profile->Wallet();
    // With exactly the price in cards, the first debit empties the stack and the second has
    // nothing left to take.
    car->SetAmount(price);
    EXPECT_TRUE(wallet.HasEnoughItemCurrency(*next));
    EXPECT_TRUE(wallet.DebitItemCurrency(*next));
    EXPECT_EQ(car->Amount(), 0);
    EXPECT_FALSE(wallet.DebitItemCurrency(*next));

    const auto pack = testing::ShippedConfig()->Packs().begin()->second;
    EXPECT_FALSE(wallet.HasEnoughItemCurrency(*pack));
    // The match is on the literal text of the log line, spelling included, so the two have to
    // change together.
    EXPECT_TRUE(log.Contains("unkown buyable"));

    // An upgrade level of an engine names a car id the inventory holds as an engine: refused, said.
    const auto engine = profile->Inventory().GetItem<CarEngineData::PartItem>(testing::ShippedConfig()->CarEngines().begin()->first);
    const auto engineLevel = engine->GetNextPartUpgrade();
    ASSERT_TRUE(engineLevel);
    EXPECT_FALSE(wallet.DebitItemCurrency(*engineLevel));
    EXPECT_TRUE(log.Contains("which is no car of the inventory"));
}

TEST_F(PrivateProfileTest, EachChangeLandsWhereItBelongs) {
    testing::LogCapture log;
    Strings currency;
    profile->OnCurrencyChanged.Subscribe([&](int soft, int hard, int softDelta, int hardDelta) {
        currency.push_back(std::to_string(soft) + " " + std::to_string(hard) + " " + std::to_string(softDelta) + " " +
                           std::to_string(hardDelta));
    });
    const auto car = FirstCar();
    const auto unowned = profile->Inventory().GetItem<CarData::CarItem>(std::next(testing::ShippedConfig()->Cars().begin())->first);
    // One list mixes changes that apply with some that find no target. Those must be passed over
    // without stopping the ones behind them and without an error in the log.
    profile->ApplyRewards(std::vector<std::shared_ptr<const ProfileChange>>{
        std::make_shared<CurrencyReward>(0, 0),
        std::make_shared<CurrencyReward>(50, 2),
        std::make_shared<CarReward>(unowned->GetUniqueId(), 3),
        std::make_shared<CarReward>(UniqueId::Generate(), 3),
        std::make_shared<CarUpgradeReward>(car->GetUniqueId(), CarPartIdentifier::master, 99),
        std::make_shared<CarUpgradeReward>(UniqueId::Generate(), CarPartIdentifier::master, 2),
        std::make_shared<XpReward>(5),
    });
    // The empty currency reward still raises an event with zero changes, but leaves no analytics
    // entry. The second one raises a single event for both currencies, while analytics gets one
    // entry for each, hard before soft.
    EXPECT_EQ(currency, (Strings{"500 40 0 0", "550 42 50 2"}));
    EXPECT_EQ(analytics->events, (Strings{"hard 2 42", "soft 50 550", "cards 3", "cards of nothing 3"}));
    EXPECT_EQ(unowned->Amount(), 3);
    // Receiving cards is enough to make the car owned and new.
    EXPECT_TRUE(unowned->Owned() && unowned->IsNew());
    // Level 99 lies beyond the car's last level, so the upgrade stops at the maximum.
    EXPECT_EQ(car->GetCurrentLevel(), car->GetMaxLevel(CarPartIdentifier::master));
    EXPECT_TRUE(log.Lines(platform::engine::LogType::Error).empty());
}

TEST_F(PrivateProfileTest, UnlockPointsGoToTheDailyChestAndWithoutOneAreDropped) {
    profile->ApplyReward(QuestPointsReward(5));
    profile->ApplyReward(DailyChestUnlockPointsReward(500));
    EXPECT_EQ(Chests().GetDailyChest()->CurrentUnlockPoints, 100);  // one chest's worth

    // Without this entry the profile is built with no daily chest. The points then have nowhere to
    // go, and that must end in a log line, not in an exception.
    answer["Profile"]["ChestSlots"].erase("dailyChest");
    auto withoutDaily = Build(answer);
    testing::LogCapture log;
    EXPECT_NO_THROW(withoutDaily->ApplyReward(DailyChestUnlockPointsReward(10)));
    EXPECT_TRUE(log.Contains("no daily chest"));
}

TEST_F(PrivateProfileTest, MatchRewardsWaitForTheHomeScreenAndApplyOnce) {
    auto& rewards = profile->MatchRewards();
    rewards.SetRewards({std::make_shared<CurrencyReward>(100, 0), std::make_shared<EloReward>(30, Tour(0))}, 2);
    // Setting the rewards only stores them, so the balance has not moved yet.
    EXPECT_EQ(profile->SoftCurrency(), 500);
    rewards.ConsumeRewards(*profile);
    // The second call finds the rewards already taken: 600 soft and not 700, 30 + 30 = 60 trophies
    // and not 90.
    rewards.ConsumeRewards(*profile);
    EXPECT_EQ(profile->SoftCurrency(), 600);
    EXPECT_EQ(profile->GetTourTrophies(Tour(0)), 60);
    EXPECT_EQ(rewards.LastPosition(), 2);
    // A race without rewards still has to record its position.
    rewards.SetRewards({}, 8);
    rewards.ConsumeRewards(*profile);
    EXPECT_EQ(rewards.LastPosition(), 8);
    EXPECT_EQ(profile->SoftCurrency(), 600);
}

TEST_F(PrivateProfileTest, EquippingPutsTheItemIntoTheDeckAndTellsTheServer) {
    const auto other = profile->Inventory().GetItem<CarData::CarItem>(std::next(testing::ShippedConfig()->Cars().begin())->first);
    ProfileProvider provider(requests);
    int changed = -1;
    profile->OnDeckChanged.Subscribe([&](int deck) { changed = deck; });
    profile->EquipItemOnDeck(other, 1, provider);
    // The deck is checked before the request is answered, so the change does not wait for the
    // server.
    EXPECT_EQ(profile->Decks()[1]->GetCar(), other);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(requests->Count(), 1u);
    EXPECT_EQ(requests->Route(0), "metagame.playerHandler.equipItemOnDeck");
    requests->client->Answer(0);
    // There are two decks, 0 and 1. Index 2 throws before anything is sent, so the count stays at
    // 1.
    EXPECT_THROW(profile->EquipItemOnDeck(other, 2, provider), std::out_of_range);
    EXPECT_EQ(requests->Count(), 1u);
}

// A long run of a player's day: purchases, refusals and rewards, with the balances after each.
TEST_F(PrivateProfileTest, PurchasesAndRewardsKeepTheBalancesStepByStep) {
    Store::Store store(*profile, clock);
    const auto& packs = testing::ShippedConfig()->Packs();
    const auto pack = packs.begin()->second;  // 50 hard for 1000 soft
    const auto car = FirstCar();
    const auto upgrade = car->GetNextPartUpgrade();
    ASSERT_TRUE(upgrade);
    // Read ahead of the run, because the expected balances in the table need it.
    const int upgradeSoft = upgrade->BuyInfo().SoftCurrency().Value();
    // Hides the tutorial Step alias inside this test.
    struct Step {
        std::string what;
        std::function<Store::OrderError()> act;
        Store::OrderError error;
        int soft;
        int hard;
    };
    // Gives back a function, so the purchase happens when its row is reached and not while the
    // table is built. The item and the currency are captured by copy, as the parameters are gone
    // by then. The result is read straight after Buy, so each of these orders must settle without
    // waiting for an answer.
    const auto buy = [&](std::shared_ptr<const Store::IBuyable> buyable, Store::Currency currency) {
        return [&store, buyable, currency] { return store.Buy(buyable, currency).Result().first; };
    };
    const auto reward = [&](int soft, int hard) {
        return [this, soft, hard] {
            profile->ApplyReward(CurrencyReward(soft, hard));
            return Store::OrderError::None;
        };
    };
    // The balances in a row are those after its step, so each row builds on the one before. The
    // pack costs 50 hard: 40 is too little, 10 more make it affordable, and buying it leaves 1500
    // soft and 0 hard. Currency Unknown leaves the choice to the store, which charges hard, as the
    // pack has no soft price.
    const std::vector<Step> steps = {
        {"pack with 40 of 50 hard", buy(pack, Store::Currency::Unknown), Store::OrderError::NotEnoughCurrency, 500, 40},
        {"chest gives 10 hard", reward(0, 10), Store::OrderError::None, 500, 50},
        {"pack bought", buy(pack, Store::Currency::Unknown), Store::OrderError::None, 1500, 0},
        {"same pack again, no hard", buy(pack, Store::Currency::Hard), Store::OrderError::NotEnoughCurrency, 1500, 0},
        {"pack in soft has no soft price", buy(pack, Store::Currency::Soft), Store::OrderError::CurrencyNotAvailable, 1500, 0},
        {"car upgrade in soft", buy(upgrade, Store::Currency::Soft), Store::OrderError::None, 1500 - upgradeSoft, 0},
        {"race prize", reward(250, 0), Store::OrderError::None, 1750 - upgradeSoft, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.act(), step.error);
        EXPECT_EQ(profile->SoftCurrency(), step.soft);
        EXPECT_EQ(profile->HardCurrency(), step.hard);
        // Orders are updated after each step, as the game would do between purchases; at the end
        // none may be left, neither bought nor refused.
        store.UpdateOrders();
    }
    EXPECT_EQ(car->GetCurrentLevel(), upgrade->Level());
    EXPECT_EQ(profile->Orders().Count(), 0u);
}

}  // namespace
}  // namespace torvane
