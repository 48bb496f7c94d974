/*
 * Checks how a deck condenses its items into one power figure and when it works that figure out
 * again. The deck subscribes to the card amounts of its items, so a change of amount refreshes it
 * while a change of level alone does not. The subscriptions have to follow the items: they move
 * when an item is replaced and end with the deck. The remaining tests cover the slots that
 * equipped cards and the average level leave out.
 */
#include "metagame/decks/PlayerDeck.h"

#include <gtest/gtest.h>

#include <vector>

#include "metagame/support/ShippedItems.h"

namespace torvane::User {
namespace {

struct PowerCase {
    const char* name;
    float fraction;
    std::int32_t power;
};

// The rated parameters at a fraction of each row's physics maximum.
CarParams AtFraction(float fraction) {
    CarParams params;
    params.TopSpeed = 70.0f * fraction;
    params.AirDragCoeff = 350.0f * fraction;
    params.StaticFrictionThreshold = 2.5f * fraction;
    params.DynamicFriction = 30.0f * fraction;
    params.BreakConstant = 18000.0f * fraction;
    return params;
}

TEST(PlayerDeckPowerTest, FiveRatedParametersCondenseIntoOneFigure) {
    // The expected values fit two ratings that grow with the power 1.5 of the fraction and three
    // that grow with its square, summed and multiplied by 1000. At half that is 2 x 0.35355 + 3 x
    // 0.25 = 1.4571, which gives 1457; at the maximum it is 5 x 1000.
    const std::vector<PowerCase> cases = {
        {"all at their maximum", 1.0f, 5000},
        {"all at 0.8: 2 x 0.7155418 + 3 x 0.64 = 3.3510837", 0.8f, 3351},
        {"all at half", 0.5f, 1457},
        {"all at 0", 0.0f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerDeck::CalculatePower(AtFraction(c.fraction)), c.power) << c.name;

    CarParams broken = AtFraction(1.0f);
    // One value that is not a number brings the whole figure to 0. Converting a NaN to an integer
    // would be undefined behaviour in C++.
    broken.TopSpeed = std::nanf("");
    EXPECT_EQ(PlayerDeck::CalculatePower(broken), 0);
}

TEST(PlayerDeckTest, SumsItsItemsAndFollowsTheirCardAmounts) {
    testing::ShippedItems items;
    auto deck = items.Deck();
    // Seven items make up the sum. The deck's abilities add nothing to it.
    const CarParams expected = *items.car->CurrentAttributes() + *items.engine->CurrentAttributes() +
                               *items.brakingSystem->CurrentAttributes() + *items.intake->CurrentAttributes() +
                               *items.gearbox->CurrentAttributes() + *items.steeringSystem->CurrentAttributes() +
                               *items.suspension->CurrentAttributes();
    EXPECT_EQ(deck->DeckParams().TopSpeed, expected.TopSpeed);
    EXPECT_EQ(deck->Power(), PlayerDeck::CalculatePower(expected));

    // A level change alone leaves the deck stale until the next card amount change.
    const std::int32_t before = deck->Power();
    items.engine->SetCurrentLevel(CarPartIdentifier::master, items.engine->GetMaxLevel(CarPartIdentifier::master));
    // Makes sure that the new level really changes the power. Otherwise the check for a stale deck
    // below would pass without showing anything.
    ASSERT_NE(PlayerDeck::CalculatePower(*items.car->CurrentAttributes() + *items.engine->CurrentAttributes() +
                                         *items.brakingSystem->CurrentAttributes() + *items.intake->CurrentAttributes() +
                                         *items.gearbox->CurrentAttributes() + *items.steeringSystem->CurrentAttributes() +
                                         *items.suspension->CurrentAttributes()),
              before);
    EXPECT_EQ(deck->Power(), before);
    // One more card raises the amount event, and the deck then picks up the level set earlier as
    // well.
    items.engine->SetAmount(items.engine->Amount() + 1);
    EXPECT_NE(deck->Power(), before);
}

TEST(PlayerDeckTest, SettingAnItemMovesTheSubscriptionWithIt) {
    testing::ShippedItems items;
    auto deck = items.Deck();
    // Sets the item that is already in the slot. The count must stay at 1, or the deck would be
    // told twice of each change.
    deck->SetDeckItem(items.engine);
    EXPECT_EQ(items.engine->AmountChanged().Count(), 1u);

    testing::ShippedItems other;
    deck->SetDeckItem(other.engine);
    EXPECT_EQ(items.engine->AmountChanged().Count(), 0u);
    EXPECT_EQ(other.engine->AmountChanged().Count(), 1u);
    EXPECT_EQ(deck->GetEngine(), other.engine);

    // The end of the deck has to remove its subscriptions, because the items live on without it.
    deck.reset();
    EXPECT_EQ(other.engine->AmountChanged().Count(), 0u);
    EXPECT_EQ(items.car->AmountChanged().Count(), 0u);
}

TEST(PlayerDeckTest, EquippedCardsAndTheAverageLevelLeaveOutSomeSlots) {
    testing::ShippedItems items;
    auto deck = items.Deck();
    EXPECT_TRUE(deck->IsCardEquipped(items.steeringSystem->GetUniqueId()));
    // Abilities belong to the deck but do not count as equipped cards.
    EXPECT_FALSE(deck->IsCardEquipped(deck->GetAbilities().front()->GetUniqueId()));

    // Returns the level the item really took, so the sum below holds even if an item does not
    // accept the wanted one.
    const auto level = [](auto& item, int wanted) {
        item->SetCurrentLevel(CarPartIdentifier::master, wanted);
        return item->GetCurrentLevel();
    };
    const int sum = level(items.car, 3) + level(items.engine, 2) + level(items.intake, 2) + level(items.brakingSystem, 1) +
                    level(items.gearbox, 1) + level(items.suspension, 3);
    level(items.steeringSystem, 9);
    // Six slots count. If each item takes its wanted level, the sum is 12 and the average 2.
    // Steering is set to 9 and then to 0, and the average must not move.
    EXPECT_FLOAT_EQ(deck->GetAvarageLevel(), static_cast<float>(sum / 6.0));
    level(items.steeringSystem, 0);
    EXPECT_FLOAT_EQ(deck->GetAvarageLevel(), static_cast<float>(sum / 6.0));
}

TEST(PlayerDeckTest, AMissingItemMakesNoDeck) {
    testing::ShippedItems items;
    EXPECT_THROW(
        PlayerDeck(items.car, nullptr, items.brakingSystem, items.intake, items.gearbox, items.steeringSystem, items.suspension, {}),
        ArgumentException);
    // The car comes before the missing engine in the arguments. A constructor that throws gets no
    // destructor call, so it must not leave a subscription behind.
    EXPECT_EQ(items.car->AmountChanged().Count(), 0u);
}

}  // namespace
}  // namespace torvane::User
