/*
 * Checks how a deck's power is worked out: first from hand-set car parameters with known results,
 * then on decks built from the first car and parts of the config database, where only the engine
 * level changes.
 */
#include "race/PlayerDeck.h"

#include <gtest/gtest.h>

#include <limits>

#include "config/database/ConfigDatabase.h"

namespace torvane {
namespace {

// The five rated parameters (top speed, air drag, static friction threshold, dynamic friction,
// brake) as a fraction of their physics maxima 70, 350, 2.5, 30 and 18000.
CarParams Rated(float fraction) {
    CarParams params;
    params.TopSpeed = 70.0f * fraction;
    params.AirDragCoeff = 350.0f * fraction;
    params.StaticFrictionThreshold = 2.5f * fraction;
    params.DynamicFriction = 30.0f * fraction;
    params.BreakConstant = 18000.0f * fraction;
    return params;
}

TEST(PlayerDeck, PowerRatesTheFiveParametersAgainstTheirMaxima) {
    struct Case {
        float fraction;
        std::int32_t power;
    };
    // 0.8: 2 × 0.8^1.5 + 3 × 0.8^2 = 2 × 0.7155418 + 1.92 = 3.3510837.
    for (const Case c : {Case{1.0f, 5000}, Case{0.8f, 3351}, Case{0.5f, 1457}, Case{0.0f, 0}}) {
        // The power is a thousand times that sum: at 0.5, 2 × 0.35355 + 3 × 0.25 = 1.4571 gives
        // 1457.
        EXPECT_EQ(PlayerDeck::CalculatePower(Rated(c.fraction)), c.power) << c.fraction;
    }
    // With the other four parameters still at their maxima, a single NaN must bring the power to
    // 0; a NaN has no defined conversion to an integer.
    CarParams broken = Rated(1.0f);
    broken.TopSpeed = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(PlayerDeck::CalculatePower(broken), 0);
}

TEST(PlayerDeck, BuiltDeckCarriesThePowerOfItsPartsAtTheirOwnLevels) {
    const auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    const auto build = [&](std::int32_t engineLevel) {
        PlayerDeck::SlotLevels levels;
        for (auto& slot : levels) slot.Add(CarPartIdentifier::master, 1);
        // Slot 1 starts over empty, so the engine level stands alone there instead of beside the
        // level 1 added in the loop.
        levels[1] = PartLevels();
        levels[1].Add(CarPartIdentifier::master, engineLevel);
        return PlayerDeck::Build(config->Cars().begin()->second, config->CarEngines().begin()->second, config->CarIntakes().begin()->second,
                                 config->CarBrakingSystems().begin()->second, config->CarGearboxes().begin()->second,
                                 config->CarSteeringSystems().begin()->second, config->CarSuspensions().begin()->second, {}, levels);
    };
    const auto base = build(1);
    EXPECT_GT(base->Power, 0);
    // Ties the stored power to the built deck's own parameters, so the two can't drift apart.
    EXPECT_EQ(base->Power, PlayerDeck::CalculatePower(base->Deck.DeckParams));
    EXPECT_EQ(base->Level, 1);
    const auto tuned = build(5);
    EXPECT_GT(tuned->Power, base->Power) << "a raised engine level raises the power";
    EXPECT_EQ(tuned->Level, 1) << "the deck's level is its car's";
}

}  // namespace
}  // namespace torvane
