/*
 * Checks the game rules by calling them directly on player values, with no server or socket
 * between. A test usually makes a player, edits its fields into the state it needs, calls one
 * rule, then looks at both the answer and the player, because a refusal has to leave balances as
 * they were. Time moves only when a test assigns the fixture's clock, so a deadline can be tried
 * one millisecond early and again exactly on time. Expected prices, waits and rewards are mostly
 * read from the built-in configuration, and a few tests pin numbers of their own.
 */
#include "metagame/standin/MetagameRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "config/chests/ChestDataJson.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/game/GameDataJson.h"
#include "config/store/CurrencyChoice.h"
#include "config/tours/TourDataJson.h"
#include "metagame/responses/ProfileResponse.h"
#include "support/MetagameStandInRunner.h"

namespace torvane::standin {
namespace {

constexpr std::int64_t Start = 1'800'000'000'000;  // a fixed instant, Unix milliseconds

// The refusal's message, or "accepted".
std::string Refusal(const RuleAnswer& answer) { return answer.error ? answer.error->message : "accepted"; }

// GoogleTest builds a new fixture for each test, so the clock is back at Start and the rules hold
// no state from an earlier test.
class MetagameRulesTest : public ::testing::Test {
protected:
    // The lambda captures this and reads the field at each call, so assigning now in a test moves
    // the rules' clock at once. Members are initialised in declaration order, so config has to
    // stay declared above rules, which is built from it.
    MetagameRulesTest()
        : config(testing::LoadBuiltInConfig()),
          rules(
              config, [this] { return now; }, 7) {}

    const GameData::GameConfig& Game() const { return *config->GetGameData()->Config(); }
    // Looks for tour number 0 instead of taking the map's first entry, whose place depends on its
    // id. The reference points into an object the configuration owns, so it must not outlive
    // config. Throwing makes a configuration without that tour fail the test outright.
    const TourData& FirstTour() const {
        for (const auto& [id, tour] : config->Tours()) {
            if (tour->Config()->Tour() == 0) return *tour;
        }
        throw std::logic_error("no first tour");
    }
    std::string FirstTourId() const { return FirstTour().GetUniqueId().ToString(); }
    const ChestData& Chest(const std::string& id) const { return *config->Chests().At(UniqueId(id)); }

    std::shared_ptr<ConfigDatabase> config;
    // Milliseconds, while the configuration gives its waits in seconds; hence the factor of 1000
    // wherever a test computes a deadline.
    std::int64_t now = Start;
    MetagameRules rules;
};

// The answer is checked twice: as raw JSON for the keys that must be present, then through
// ProfileResponse, the type a client's sign-in is read into.
TEST_F(MetagameRulesTest, ANewPlayerGetsACompleteLoginAnswer) {
    const auto player = rules.NewPlayer();
    const auto answer = rules.ProfileAnswer(player);
    // The client fails its login on a missing list, deck set or chest slots, and on absent maps.
    for (const char* key : {"Cars", "Engines", "Intakes", "BrakingSystems", "Gearboxes", "SteeringSystems", "Suspensions", "Decks",
                            "ChestSlots", "Metadata", "BestTimes", "TourTrophies"}) {
        // Presence is all that counts here: a new player's best times may be an empty map, but the
        // key still has to be there.
        EXPECT_TRUE(answer["Profile"].contains(key)) << key;
    }
    ProfileResponse read;
    ReadJsonText(answer.dump(), read);
    // An assertion that stops the test, since the lines below dereference each of these optionals.
    ASSERT_TRUE(read.Profile && read.Profile->Decks && read.Profile->ChestSlots && read.Profile->ChestSlots->chests);
    EXPECT_EQ(read.Profile->AccessToken.ToString(), player.accessToken);
    EXPECT_EQ(read.Profile->Decks->size(), static_cast<std::size_t>(Game().Global().MaxLoadouts()));
    for (const auto& deck : *read.Profile->Decks) {
        // Each deck must have all seven places filled with a real item id, because a new player
        // has to be able to race with any of the decks.
        for (const auto* slot :
             {&deck.Car, &deck.Engine, &deck.Intake, &deck.BrakingSystem, &deck.Gearbox, &deck.SteeringSystem, &deck.Suspension}) {
            ASSERT_TRUE(slot->has_value());
            EXPECT_NE((*slot)->Id, UniqueId::Empty);
        }
    }
    EXPECT_EQ(read.Profile->ChestSlots->chests->size(), static_cast<std::size_t>(Game().Chest().NumberOfSlots()));
    EXPECT_TRUE(read.Profile->ChestSlots->dailyChest && read.Profile->ChestSlots->freeChest);
    // The starting money covers exactly three entries to the first tour.
    EXPECT_EQ(read.Profile->SoftCurrency, 3 * FirstTour().Config()->EntryFee());
}

// The expected list is the tutorial chests followed by the cycle twice; the second round shows
// that the cycle wraps around. With 2 tutorial chests and a cycle of 3, that makes 2 + 2 * 3 = 8
// races.
TEST_F(MetagameRulesTest, HandsOutTheTutorialChestsOnceThenTheCycleForEver) {
    auto player = rules.NewPlayer();
    std::vector<std::string> expected;
    for (const auto& id : Game().Chest().TutorialChests()) expected.push_back(id.ToString());
    for (int round = 0; round < 2; ++round) {
        for (const auto& id : Game().Chest().ChestCycle()) expected.push_back(id.ToString());
    }
    std::vector<std::string> handed;
    for (std::size_t race = 0; race < expected.size(); ++race) {
        ASSERT_FALSE(rules.ApplyRace(player, FirstTourId(), 1).error);
        ASSERT_TRUE(player.slots[0].has_value());
        handed.push_back(player.slots[0]->id);
        // Emptying the slot gives the next race's chest room in slot 0, where the loop looks for
        // it. Otherwise the slots would fill up and the sequence could not be followed.
        player.slots[0].reset();
    }
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(player.receivedChests, static_cast<std::int32_t>(expected.size()));

    // The last place earns no chest and loses no trophy it does not hold.
    auto last = rules.NewPlayer();
    // The mode's player limit doubles as the worst finishing position, so passing it to ApplyRace
    // means coming last.
    const auto* versus = Game().Modes().Find(GameMode::Versus);
    ASSERT_FALSE(rules.ApplyRace(last, FirstTourId(), versus->MaxPlayers()).error);
    EXPECT_FALSE(last.slots[0].has_value());
    EXPECT_GE(last.tourTrophies[FirstTourId()], 0);

    // The tutorial's race pays once.
    auto learner = rules.NewPlayer();
    rules.TutorialMatchFinish(learner, 1);
    const auto soft = learner.soft;
    // The second finish must change nothing: the money equals the amount noted after the first,
    // and the chest count stays at 1.
    rules.TutorialMatchFinish(learner, 1);
    EXPECT_EQ(learner.soft, soft);
    EXPECT_EQ(learner.receivedChests, 1);
}

// Walks a slot chest through its three states: not started (no unlock moment), counting down
// (moment in the future) and ready (moment reached). The second slot holds the same chest to show
// that a countdown in one slot blocks starting another.
TEST_F(MetagameRulesTest, OpensASlotChestOnlyOnceItsTimeHasCome) {
    auto player = rules.NewPlayer();
    const auto chestId = Game().Chest().ChestCycle().front().ToString();
    const auto unlockSeconds = Chest(chestId).Config()->UnlockTime();
    // With an unlock time of zero there would be no moment before the deadline, and the early
    // attempt below would prove nothing.
    ASSERT_GT(unlockSeconds, 0);
    player.slots[0] = StandInChest{chestId, 0, std::nullopt, 0};
    player.slots[1] = StandInChest{chestId, 0, std::nullopt, 0};

    EXPECT_EQ(Refusal(rules.OpenSlot(player, 0)), "Invalid Slot") << "not started";
    ASSERT_FALSE(rules.StartUnlocking(player, 0).error);
    EXPECT_EQ(player.slots[0]->lockedUntilMs, Start + unlockSeconds * 1000);
    EXPECT_TRUE(rules.StartUnlocking(player, 1).error) << "one chest unlocks at a time";
    // A slot number with no chest behind it is answered with an error.
    EXPECT_TRUE(rules.StartUnlocking(player, 9).error);
    // One millisecond before the deadline the chest stays shut. At the deadline itself it opens,
    // so the comparison includes the exact moment.
    now = Start + unlockSeconds * 1000 - 1;
    EXPECT_TRUE(rules.OpenSlot(player, 0).error);

    now = Start + unlockSeconds * 1000;
    const auto before = player.soft;
    const auto opened = rules.OpenSlot(player, 0);
    ASSERT_FALSE(opened.error);
    const auto& reward = (*opened.body)["reward"];
    // The reward in the answer is what the client shows, so the player's gain must equal it. A
    // chest without currency has no such key, and the gain is then expected to be 0.
    EXPECT_EQ(player.soft - before, reward.contains("currency") ? reward["currency"].value("soft", 0) : 0);
    EXPECT_FALSE(player.slots[0].has_value());
    EXPECT_TRUE(rules.OpenSlot(player, 0).error) << "an emptied slot opens nothing";
}

// The gems the client offers are its own sum: the server charges its own cost, accepting an offer
// only as high as a cost seen a moment earlier.
TEST_F(MetagameRulesTest, ChargesItsOwnGemCostForAnEarlyOpening) {
    const auto chestId = Game().Chest().ChestCycle().front().ToString();
    const float secondsPerHard = Game().Global().SecondsPerHard();
    // The offers and costs in the table are worked out for 360 seconds per gem, so another rate
    // has to stop the test here.
    ASSERT_EQ(secondsPerHard, 360.0f);
    // Started, 3600 s left: 10 gems now; 30 s earlier it was 3630 s, 11 gems.
    struct Case {
        std::int32_t offered;
        bool opens;
        std::int32_t charged;
    };
    // The cost is 3600 / 360 = 10, and 30 s earlier 3630 / 360 = 10.08, rounded up to 11. An offer
    // of 9 is below the cost and refused, 10 and 11 are taken as offered, and 50 lies above both,
    // so only the present cost of 10 is charged.
    const Case cases[] = {{9, false, 0}, {10, true, 10}, {11, true, 11}, {50, true, 10}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.offered);
        auto player = rules.NewPlayer();
        player.hard = 100;
        player.slots[0] = StandInChest{chestId, 0, Start + 3'600'000, 0};
        EXPECT_EQ(rules.OpenEarlyCost(*player.slots[0]), 10);
        const auto before = player.hard;
        const auto opened = rules.OpenEarly(player, 0, testCase.offered);
        EXPECT_EQ(!opened.error, testCase.opens);
        // The chest may itself contain gems, which would hide part of the price. Adding them back
        // gives the true charge: from 100 gems, paying 10 and winning 2 leaves 92, and 100 - 92 +
        // 2 = 10.
        EXPECT_EQ(
            before - player.hard +
                (opened.body && (*opened.body)["reward"].contains("currency") ? (*opened.body)["reward"]["currency"].value("hard", 0) : 0),
            testCase.charged);
        EXPECT_EQ(player.slots[0].has_value(), !testCase.opens);
    }
    // 36,000 s left cost 36,000 / 360 = 100 gems and the player has 3. The offer of 1000 is high
    // enough, so the refusal can only come from the balance.
    auto poor = rules.NewPlayer();
    poor.hard = 3;
    poor.slots[0] = StandInChest{chestId, 0, Start + 36'000'000, 0};
    EXPECT_EQ(Refusal(rules.OpenEarly(poor, 0, 1000)), "Not enough gems");
}

// The daily chest has two conditions, enough points and a lock that has run out. Opening it uses
// up the points and starts the lock again.
TEST_F(MetagameRulesTest, TheDailyChestWantsItsPointsAndReLocksAfterOpening) {
    auto player = rules.NewPlayer();
    ASSERT_TRUE(player.dailyChest.has_value());
    const auto& daily = *Chest(player.dailyChest->id).Config();
    const std::int32_t points = daily.UnlockPoints();
    ASSERT_GT(points, 0);
    // One point short is refused and exactly the required number is enough.
    player.dailyChest->unlockPoints = points - 1;
    EXPECT_EQ(Refusal(rules.OpenDaily(player)), "Daily not Ready");
    player.dailyChest->unlockPoints = points;
    ASSERT_FALSE(rules.OpenDaily(player).error);
    // The LL suffix makes the product 64 bits wide whatever type the unlock time has, so a long
    // wait in milliseconds cannot overflow an int.
    EXPECT_EQ(player.dailyChest->lockedUntilMs, Start + daily.UnlockTime() * 1000LL) << "never opened before: locked for one unlock time";
    EXPECT_EQ(player.dailyChest->unlockPoints, 0);
    EXPECT_TRUE(rules.OpenDaily(player).error);
    // While it waits, race points do not pile up.
    ASSERT_FALSE(rules.ApplyRace(player, FirstTourId(), 1).error);
    EXPECT_EQ(player.dailyChest->unlockPoints, 0);

    // A new player may open the free chest straight away. The clock does not move between the two
    // calls, so the second one meets the new wait.
    ASSERT_TRUE(player.freeChest.has_value());
    ASSERT_FALSE(rules.OpenFree(player).error);
    EXPECT_EQ(Refusal(rules.OpenFree(player)), "Free not Ready");
}

// Free coins are help for a player who cannot pay the first tour's fee. Holding exactly the fee is
// too much; one coin less earns one fee on top. With a fee of 100, 99 becomes 199, which is 2 *
// 100 - 1.
TEST_F(MetagameRulesTest, PaysFreeCoinsAndTakesEntryFeesByTheTour) {
    auto player = rules.NewPlayer();
    const auto fee = FirstTour().Config()->EntryFee();
    player.soft = fee;
    EXPECT_TRUE(rules.FreeCoins(player).error);
    EXPECT_EQ(player.soft, fee);
    player.soft = fee - 1;
    ASSERT_FALSE(rules.FreeCoins(player).error);
    EXPECT_EQ(player.soft, 2 * fee - 1);

    // The entry fee of a match is the server's to take, and only from a player who can pay it.
    player.soft = fee - 1;
    EXPECT_EQ(Refusal(rules.ChargeEntryFee(player, FirstTourId())), "Not enough currency");
    EXPECT_EQ(player.soft, fee - 1);
    // Exactly the fee is enough and leaves 0, so the check is "less than the fee", not "at most".
    player.soft = fee;
    ASSERT_FALSE(rules.ChargeEntryFee(player, FirstTourId()).error);
    EXPECT_EQ(player.soft, 0);
}

TEST_F(MetagameRulesTest, EquipsOnlyOwnedItemsAndUpgradesAtTheConfiguredPrice) {
    auto player = rules.NewPlayer();
    // A copy, not a reference: the upgrade below raises the level of the player's own item, and
    // the last checks compare it with the level from before.
    const StandInItem owned = player.items[0].front();
    std::string unowned;
    for (const auto& [id, car] : config->Cars()) {
        if (!player.FindItem(ItemKind::Car, id.ToString())) unowned = id.ToString();
    }
    ASSERT_FALSE(unowned.empty());
    EXPECT_EQ(Refusal(rules.Equip(player, 0, unowned)), "Item not owned");
    // The car is owned, so this refusal is about the deck number alone.
    EXPECT_TRUE(rules.Equip(player, 7, owned.id).error);
    EXPECT_FALSE(rules.Equip(player, 1, owned.id).error);

    const auto& car = *config->Cars().At(UniqueId(owned.id))->Config();
    // An upgrade is bought by the id of its level, and only the level directly above the present
    // one is for sale.
    const auto next = car.PartUpgrades().Find(CarPartIdentifier::master)->GetLevel(owned.level + 1);
    ASSERT_NE(next, nullptr);
    const auto soft = next->BuyInfo().SoftCurrency().Value();
    const auto cards = next->BuyInfo().ItemCurrency().Value();
    // Coins and cards are set to exactly the price. The purchase can therefore only succeed if the
    // refused attempt with a foreign id took nothing, and both must end at 0.
    player.soft = soft;
    player.FindItem(ItemKind::Car, owned.id)->quantity = cards;
    EXPECT_TRUE(rules.BuyUpgrade(player, UniqueId::Generate().ToString(), owned.id, "master").error) << "not the next level";
    ASSERT_FALSE(rules.BuyUpgrade(player, next->GetUniqueId().ToString(), owned.id, "master").error);
    EXPECT_EQ(player.soft, 0);
    EXPECT_EQ(player.FindItem(ItemKind::Car, owned.id)->quantity, 0);
    EXPECT_EQ(player.FindItem(ItemKind::Car, owned.id)->level, owned.level + 1);
    EXPECT_TRUE(rules.BuyUpgrade(player, next->GetUniqueId().ToString(), owned.id, "master").error) << "bought once";
}

TEST_F(MetagameRulesTest, SellsAPackAsTheClientsStoreDoes) {
    // One pack of the built-in configuration, re-priced for each case.
    const auto pack = config->Packs().begin()->second;
    const std::string packId = pack->GetUniqueId().ToString();
    auto reward = std::make_shared<Reward>();
    ReadJsonText(R"({"currency":{"soft":7,"hard":3}})", *reward);
    // In a price the first three values are coins, gems and cards, and the last is the free flag.
    // An empty pair of braces means that price is not set, which differs from zero.
    struct Case {
        const char* name;
        Store::BuyableInfo price;
        std::int32_t soft, hard;
        std::string refusal;
        std::int32_t softAfter, hardAfter;
    };
    // An accepted row pays its full price and then gets the reward of 7 coins and 3 gems: 100 -
    // 100 + 7 = 7 and 0 + 3 = 3. A refused row must keep both balances, even when one of two
    // prices could have been paid. With coins and gems both set, a card price beside them does not
    // stop the sale.
    const Case cases[] = {
        {"soft", {100, {}, {}, {}, {}}, 100, 0, "accepted", 7, 3},
        {"soft short by one", {100, {}, {}, {}, {}}, 99, 0, "Not enough currency", 99, 0},
        {"hard", {{}, 10, {}, {}, {}}, 0, 10, "accepted", 7, 3},
        {"soft and hard", {100, 10, {}, {}, {}}, 100, 10, "accepted", 7, 3},
        {"soft and hard short of hard", {100, 10, {}, {}, {}}, 100, 9, "Not enough currency", 100, 9},
        {"soft and hard short of soft", {100, 10, {}, {}, {}}, 99, 10, "Not enough currency", 99, 10},
        {"all three prices", {100, 10, 1, {}, {}}, 100, 10, "accepted", 7, 3},
        // Cards pay for part upgrades only: the client's wallet never covers a pack with them.
        {"hard and cards", {{}, 10, 1, {}, {}}, 50, 50, "Not enough currency", 50, 50},
        {"cards", {{}, {}, 1, {}, {}}, 50, 50, "Not enough currency", 50, 50},
        // The free flag counts whatever its value.
        {"free flag false", {{}, {}, {}, {}, false}, 0, 0, "accepted", 7, 3},
        {"no price", {{}, {}, {}, {}, {}}, 50, 50, "Not for sale", 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pack->ReceiveData(std::make_shared<StorePackData::PackConfig>(StorePackData::PackConfig{c.price, reward}));
        // A new player per row, because a free pack can be claimed once per player and all rows
        // sell the same pack id.
        auto player = rules.NewPlayer();
        player.soft = c.soft;
        player.hard = c.hard;
        EXPECT_EQ(Refusal(rules.BuyPack(player, packId)), c.refusal);
        EXPECT_EQ(player.soft, c.softAfter);
        EXPECT_EQ(player.hard, c.hardAfter);
    }
}

// The claim is remembered with the player and not with the pack, so a second player can still take
// it.
TEST_F(MetagameRulesTest, GrantsAFreePackOnce) {
    for (const auto& [id, pack] : config->Packs()) {
        // The store's own choice of currency decides which packs count as free, so the test and
        // the client's shop agree on the selection.
        if (Store::GetBestCurrencyForBuyable(*pack) != Store::Currency::Free) continue;
        SCOPED_TRACE(id.ToString());
        auto player = rules.NewPlayer();
        ASSERT_FALSE(rules.BuyPack(player, id.ToString()).error);
        const auto granted = std::pair{player.soft, player.hard};
        for (int again = 0; again < 3; ++again) EXPECT_EQ(Refusal(rules.BuyPack(player, id.ToString())), "Already claimed");
        EXPECT_EQ(std::pair(player.soft, player.hard), granted);
        auto other = rules.NewPlayer();
        EXPECT_FALSE(rules.BuyPack(other, id.ToString()).error) << "once per player";
    }
}

// Buys each built-in pack with ample funds. A refusal must take nothing; a sale must hand over the
// currency, chests and cards its reward lists.
TEST_F(MetagameRulesTest, GrantsEveryPartOfABuiltInPackOrTakesNothing) {
    for (const auto& [id, pack] : config->Packs()) {
        SCOPED_TRACE(id.ToString());
        auto player = rules.NewPlayer();
        player.soft = player.hard = 100'000;
        const auto before = player;
        const auto answer = rules.BuyPack(player, id.ToString());
        if (answer.error) {
            EXPECT_EQ(player.soft, before.soft);
            EXPECT_EQ(player.hard, before.hard);
            continue;
        }
        // Moves the clock to the delivery moment, so a timed pack has arrived before it is
        // checked. The clock is not set back, since the next pack starts with a new player at the
        // later time.
        now += static_cast<std::int64_t>(pack->BuyInfo().DeliveryTime().count()) * 1000;
        rules.DeliverDue(player);
        const auto& reward = *pack->Config()->GetReward();
        EXPECT_FALSE(reward.NameChange()) << "a name change is nothing the player could be given";
        const auto& info = pack->BuyInfo();
        if (reward.Currency()) {
            // Price and reward are settled in one sum: 100,000 coins with a price of 500 and a
            // reward of 200 must end at 99,700.
            EXPECT_EQ(player.soft, before.soft - info.SoftCurrency().Value() + reward.Currency()->Soft());
            EXPECT_EQ(player.hard, before.hard - info.HardCurrency().Value() + reward.Currency()->Hard());
        }
        std::vector<std::string> chests;
        for (const auto& chest : reward.Chests().value_or(std::vector<std::shared_ptr<ChestReward>>{}))
            chests.push_back(chest->ItemId().ToString());
        // The lists are compared as a whole, so the chests must wait in the order the reward names
        // them, without extras.
        EXPECT_EQ(player.pendingChests, chests);
        for (const auto& card : reward.Cards().value_or(std::vector<std::shared_ptr<CarReward>>{})) {
            // Adds up the card's quantity over the lists of all item kinds, as the reward gives
            // only an id. The total may exceed the reward's quantity, because a new player can
            // already hold the item.
            std::int32_t held = 0;
            for (const auto& list : player.items) {
                for (const auto& item : list) held += item.id == card->ItemId().ToString() ? item.quantity : 0;
            }
            EXPECT_GE(held, card->Quantity()) << card->ItemId().ToString();
        }
    }
}

TEST_F(MetagameRulesTest, DeliversATimedPackOnlyAtItsTime) {
    for (const auto& [id, pack] : config->Packs()) {
        if (pack->BuyInfo().AutoClaim()) continue;
        SCOPED_TRACE(id.ToString());
        auto player = rules.NewPlayer();
        player.soft = player.hard = 100'000;
        ASSERT_FALSE(rules.BuyPack(player, id.ToString()).error);
        // A copy taken after payment, so the comparisons below show the delivery alone and not the
        // price.
        const auto paid = player;
        const auto wait = static_cast<std::int64_t>(pack->BuyInfo().DeliveryTime().count()) * 1000;
        now += wait - 1;
        EXPECT_FALSE(rules.DeliverDue(player));
        // Both answers are made at the same clock reading, so fields that depend on time cannot
        // cause a difference.
        EXPECT_EQ(rules.ProfileAnswer(player), rules.ProfileAnswer(paid)) << "nothing arrives before its time";
        now += 1;
        EXPECT_TRUE(rules.DeliverDue(player));
        EXPECT_NE(rules.ProfileAnswer(player), rules.ProfileAnswer(paid));
        EXPECT_FALSE(rules.DeliverDue(player)) << "delivered once";
        // Back to the start, so each pack's wait is measured from the same instant.
        now = Start;
    }
}

TEST_F(MetagameRulesTest, ALockedTourTakesNoFee) {
    auto player = rules.NewPlayer();
    // Plenty for the fees of all tours in the loop, so a refusal comes from the trophies and not
    // from the money.
    player.soft = 100'000;
    for (const auto& [id, tour] : config->Tours()) {
        SCOPED_TRACE(tour->Config()->Tour());
        // One trophy below the threshold is refused, the threshold itself is accepted: for 400,
        // 399 fails and 400 passes. A tour with threshold 0 has no locked state, so the refusal
        // checks are skipped for it.
        player.maxTrophies = tour->Config()->UnlockTrophies() - 1;
        const auto soft = player.soft;
        if (tour->Config()->UnlockTrophies() > 0) {
            EXPECT_EQ(Refusal(rules.TourOpen(player, id.ToString())), "Tour locked");
            EXPECT_EQ(Refusal(rules.ChargeEntryFee(player, id.ToString())), "Tour locked");
            EXPECT_EQ(player.soft, soft);
        }
        player.maxTrophies = tour->Config()->UnlockTrophies();
        EXPECT_FALSE(rules.ChargeEntryFee(player, id.ToString()).error);
    }
}

TEST_F(MetagameRulesTest, KeepsOnlyPlausibleBestTimes) {
    auto player = rules.NewPlayer();
    const auto car = player.items[0].front().id;
    std::string track;
    for (const auto& [id, data] : config->Tracks()) track = id.ToString();
    // NaN makes every ordered comparison false, so a check for "too small" or "too large" alone
    // would let it through.
    EXPECT_TRUE(rules.PostTime(player, track, car, std::numeric_limits<double>::quiet_NaN()).error);
    EXPECT_TRUE(rules.PostTime(player, track, car, 1.0).error);
    // Finite as a double, infinite as the float it is kept in.
    EXPECT_TRUE(rules.PostTime(player, track, car, 1e39).error);
    EXPECT_TRUE(rules.PostTime(player, track, car, std::numeric_limits<double>::infinity()).error);
    // The time is plausible, so the unknown track must be the reason for the refusal.
    EXPECT_TRUE(rules.PostTime(player, UniqueId::Generate().ToString(), car, 40.0).error);
    ASSERT_FALSE(rules.PostTime(player, track, car, 40.0).error);
    // A slower time is accepted without error but does not replace the record: 45 leaves 40 in
    // place, and 38.5 then beats it.
    ASSERT_FALSE(rules.PostTime(player, track, car, 45.0).error);
    EXPECT_FLOAT_EQ(player.bestTimes.at(track).seconds, 40.0f);
    ASSERT_FALSE(rules.PostTime(player, track, car, 38.5).error);
    EXPECT_FLOAT_EQ(player.bestTimes.at(track).seconds, 38.5f);
}

}  // namespace
}  // namespace torvane::standin
