/*
 * Builds race decks from match-profile decks against the configuration in the resources and checks
 * power, top speed, level, abilities and refusals. The fixture loads that configuration once and
 * the tests share it, so they must leave it unchanged. Test decks start from the same helper and
 * differ in their levels or in one spoiled id. A refusal is a null result with its reason in the
 * error string.
 */
#include "net/messages/RaceDeck.h"

#include <gtest/gtest.h>

#include "config/database/ConfigDatabase.h"
#include "support/WireDeck.h"

namespace torvane {
namespace {

class RaceDeckTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        // The null check comes first, so a failed load is reported here and not dereferenced. The
        // result is read at once, so LoadLocal must have finished when it returns.
        ASSERT_TRUE(config && config->LoadLocal().IsCompletedSuccessfully());
    }
    static void TearDownTestSuite() { config.reset(); }

    static MatchProfile::Deck Deck(std::int32_t carLevel, std::int32_t partLevel) {
        return testing::FirstWireDeck(*config, carLevel, partLevel);
    }

    // Static because the suite set-up is static, while the framework makes a new fixture object
    // for each test.
    static inline std::shared_ptr<ConfigDatabase> config;
};

TEST_F(RaceDeckTest, EachItemRacesAtItsOwnLevel) {
    struct Case {
        std::int32_t carLevel;
        std::int32_t partLevel;
        std::int32_t power;
        float topSpeed;
    };
    // A car at level 1 with its parts at 5 races its parts' gains (2162, 30.88), not the 2017 and
    // 30.00 of an all-level-1 deck; the reverse races the car's gain alone.
    for (const Case c : {Case{1, 1, 2017, 30.00f}, Case{1, 5, 2162, 30.88f}, Case{5, 1, 2053, 31.20f}}) {
        std::string error;
        const auto deck = BuildRaceDeck(Deck(c.carLevel, c.partLevel), *config, error);
        ASSERT_TRUE(deck) << error;
        // Parts at 5 add 2162 - 2017 = 145 power and a car at 5 adds 36, so swapping the two
        // levels cannot pass.
        EXPECT_EQ(deck->Power, c.power) << c.carLevel << "/" << c.partLevel;
        EXPECT_NEAR(deck->Deck.DeckParams.TopSpeed, c.topSpeed, 0.005f) << c.carLevel << "/" << c.partLevel;
        // The deck's level follows the car: the 1/5 case expects 1.
        EXPECT_EQ(deck->Level, c.carLevel);
    }
}

TEST_F(RaceDeckTest, ADeckWithoutAbilitiesTakesTheConfigurationsFirstThree) {
    std::string error;
    MatchProfile::Deck named = Deck(1, 1);
    auto ability = config->Abilities().begin();
    // The third ability is named, so a builder that fell back to the first ones would be noticed.
    std::advance(ability, 2);
    named.Abilities = {ability->first};
    const auto withOne = BuildRaceDeck(named, *config, error);
    ASSERT_TRUE(withOne) << error;
    ASSERT_EQ(withOne->Deck.Abilities.size(), 1u);
    EXPECT_EQ(withOne->Deck.Abilities[0].Data(), ability->second);

    const auto deck = BuildRaceDeck(Deck(1, 1), *config, error);
    ASSERT_TRUE(deck) << error;
    ASSERT_EQ(deck->Deck.Abilities.size(), 3u);
    auto expected = config->Abilities().begin();
    for (const AbilityData::Item& item : deck->Deck.Abilities) EXPECT_EQ(item.Data(), (expected++)->second);
}

TEST_F(RaceDeckTest, AnIdTheConfigurationLacksRefusesTheDeck) {
    const UniqueId unknown = UniqueId::Parse("00000000-0000-4000-8000-0000000000aa");
    struct Case {
        const char* what;
        void (*spoil)(MatchProfile::Deck&, const UniqueId&);
    };
    const Case cases[] = {
        {"car", [](MatchProfile::Deck& d, const UniqueId& id) { d.Car.Id = id; }},
        {"gearbox", [](MatchProfile::Deck& d, const UniqueId& id) { d.Gearbox.Id = id; }},
        {"suspension", [](MatchProfile::Deck& d, const UniqueId& id) { d.Suspension.Id = id; }},
        {"ability", [](MatchProfile::Deck& d, const UniqueId& id) { d.Abilities = {id}; }},
    };
    for (const Case& c : cases) {
        // A fresh deck for each case keeps exactly one id wrong, so the error can name just that
        // item.
        MatchProfile::Deck deck = Deck(1, 1);
        c.spoil(deck, unknown);
        std::string error;
        EXPECT_EQ(BuildRaceDeck(deck, *config, error), nullptr) << c.what;
        EXPECT_EQ(error, std::string("the ") + c.what + " " + unknown.ToString() + " is not in the configuration");
    }
    MatchProfile profile;
    profile.Decks.push_back(Deck(1, 1));
    // Indexes count from zero, so 1 is the first value past a list of one deck.
    profile.SelectedDeck = 1;
    std::string error;
    EXPECT_EQ(BuildSelectedRaceDeck(profile, *config, error), nullptr);
    EXPECT_EQ(error, "the selected deck 1 is not one of the 1 decks");
}

}  // namespace
}  // namespace torvane
