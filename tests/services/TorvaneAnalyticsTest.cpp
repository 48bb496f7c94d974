/*
 * Pins down the event names, parameter keys and value formats that the game's analytics calls
 * produce. A test calls a method of TorvaneAnalytics, which passes the event through the static
 * Analytics module to a recording logger, whose list is then compared. Calls that go on to Android
 * are read from the recording bridge of the base fixture instead. The module lives in the engine
 * world, so resetting the world removes it until Initialize runs again. One further test exercises
 * the collision counting of RaceAnalytics directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/chests/ChestDataJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"
#include "config/json/JsonMapping.h"
#include "config/rewards/Reward.h"
#include "config/rewards/RewardJson.h"
#include "driving/assists/AssistPreferences.h"
#include "platform/android/AndroidBridge.h"
#include "race/PlayerDeck.h"
#include "race/RaceAnalytics.h"
#include "services/Analytics.h"
#include "services/Attribution.h"
#include "services/ServicesFixture.h"
#include "services/TorvaneAnalytics.h"

namespace torvane {
namespace {

using Oxbel::Modules::Analytics;
using Oxbel::Modules::AnalyticsModule::StringMap;
namespace Classes = platform::android::AndroidClasses;

// The defaulted comparison lets a test compare the whole recorded list at once, including its
// order.
struct Event {
    std::string id;
    StringMap parameters;
    bool operator==(const Event&) const = default;
};

class RecordingLogger : public Oxbel::Modules::AnalyticsModule::IAnalyticsLogger {
public:
    // The unnamed bool is not recorded, so no comparison here depends on it.
    void LogEvent(const std::string& eventId, const StringMap& parameters, bool) override { events.push_back({eventId, parameters}); }
    std::vector<Event> events;
};

class TorvaneAnalyticsTest : public testing::ServicesFixture {
protected:
    // The base SetUp has to run first: it resets the world, which would discard a module
    // initialised earlier. The logger can be added only once the module exists.
    void SetUp() override {
        ServicesFixture::SetUp();
        Analytics::Initialize();
        Analytics::AddLogger(logger);
    }

    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    TorvaneAnalytics analytics;
};

TEST_F(TorvaneAnalyticsTest, SendsNothingWithoutTheModule) {
    // Undoes the Initialize of SetUp, so the call below finds no module and must quietly do
    // nothing.
    platform::engine::World::Reset();
    analytics.MatchFind();
    EXPECT_FALSE(Analytics::IsValid());
    EXPECT_TRUE(logger->events.empty());
}

TEST_F(TorvaneAnalyticsTest, NamesEnumerationsAndCurvesAsTheVocabularySays) {
    // Curves count from zero: 0 is reported as the first and 2 as the third, while -1 and 3 fall
    // outside the range and send no event.
    analytics.TutorialCurve(-1);
    analytics.TutorialCurve(0);
    analytics.TutorialCurve(2);
    analytics.TutorialCurve(3);
    // The new control comes first and the old one second, so Keyboard ends up under ControlAfter.
    analytics.SelectedControlChanged(ControlType::Keyboard, ControlType::Accelerometer);
    analytics.StateChanged(NavigatorState::HudVersusState);
    // The cast passes a state by number, and the text expected for it is that number, "13",
    // instead of a name.
    analytics.StateChanged(static_cast<NavigatorState>(13));
    analytics.TutorialControl(ControlType::LeftRightSameSide, ControlType::LeftRightSameSide, true);
    analytics.TutorialCompleteFirstLap(57.48112f);
    analytics.MatchFindError("Timed out Code: 408");

    EXPECT_EQ(logger->events,
              (std::vector<Event>{
                  {"Tutorial_FirstCurve", {}},
                  {"Tutorial_ThirdCurve", {}},
                  {"Selected_Control_Changed", {{"ControlBefore", "Accelerometer"}, {"ControlAfter", "Keyboard"}}},
                  {"State_Changed", {{"state", "HudVersusState"}}},
                  {"State_Changed", {{"state", "13"}}},
                  {"Tutorial_Control", {{"control", "LeftRightSameSide"}, {"new_control", "LeftRightSameSide"}, {"no_show", "True"}}},
                  {"Tutorial_Complete_First_Lap", {{"elapsedTime", "57.48112"}}},
                  {"Match_FindError", {{"error", "Timed out Code: 408"}}},
              }));
}

TEST_F(TorvaneAnalyticsTest, WritesFloatsWithSevenSignificantDigits) {
    // 1234567 has exactly seven digits and stays plain. 12345678 has eight, so it is rounded to
    // 1.234568 and takes an exponent, which is written with a sign and at least two digits.
    // Trailing zeros are dropped, as in "3".
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0"}, {0.1f, "0.1"}, {3.0f, "3"}, {1234567.0f, "1234567"}, {12345678.0f, "1.234568E+07"}, {1e-7f, "1E-07"}, {-2.5f, "-2.5"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(TorvaneAnalytics::FloatText(value), text) << value;
}

TEST_F(TorvaneAnalyticsTest, NumbersTheProfilesOfAFoundMatch) {
    const UniqueId match = UniqueId::Parse("00000000-0000-4000-8000-0000000000aa");
    // A null profile list is allowed and leaves just the three match parameters.
    analytics.MatchFound(4.0f, match, "Harbour", nullptr);
    const std::vector<MatchFoundProfile> profiles = {{UniqueId::Parse("00000000-0000-4000-8000-000000000001"), false},
                                                     {UniqueId::Parse("00000000-0000-4000-8000-000000000002"), true},
                                                     {UniqueId::Parse("00000000-0000-4000-8000-000000000003"), true}};
    analytics.MatchFound(3.5f, match, "Harbour", &profiles);

    ASSERT_EQ(logger->events.size(), 2u);
    EXPECT_EQ(logger->events[0].parameters,
              (StringMap{{"matchId", "00000000-0000-4000-8000-0000000000aa"}, {"elapsedTime", "4"}, {"trackName", "Harbour"}}));
    const auto& found = logger->events[1].parameters;
    // Three match parameters plus an id and a bot flag for each of three profiles make 9. The
    // prefix is the position in the list from zero, so "2_" marks the third profile.
    EXPECT_EQ(found.size(), 9u);
    EXPECT_EQ(found.at("0_IsBot"), "False");
    EXPECT_EQ(found.at("2_PublicId"), "00000000-0000-4000-8000-000000000003");
    EXPECT_EQ(found.at("2_IsBot"), "True");
}

TEST_F(TorvaneAnalyticsTest, ReportsEveryCarOfTheRaceAndTracksTheEighthRaceOnly) {
    RaceAnalytics race;
    RaceAnalytics::CarAnalytics player("Ada", UniqueId::Parse("00000000-0000-4000-8000-000000000001"), true);
    player.finalPlacement = 2;
    // The argument is the time of the hit, not an amount; the event reports the number of hits,
    // here "1".
    player.AddStaticCollision(1.0f);
    player.AddDriftTime(1.25f);
    player.AddSurfaceTime(3.5f, 2);
    // A negative surface index is reported under surface 0, as the expected "0_Surface_0_Time"
    // shows.
    player.AddSurfaceTime(0.5f, -1);
    player.lapAnalytics[1] = {3, 40.5f};
    player.lapAnalytics[2] = {2, 39.25f};
    // The keys 11 and 12 don't appear in the event; its prefixes number the cars from 0. The last
    // constructor argument marks the local player, whose id and placement are repeated under
    // "localPlayer_".
    race.cars.Set(11, player);
    race.cars.Set(12, RaceAnalytics::CarAnalytics("Bot", UniqueId::Parse("00000000-0000-4000-8000-000000000002"), false));

    for (const int count : {7, 8, 9}) {
        analytics.MatchFinish(0.125f, UniqueId::Empty, GameMode::Versus, "Keyboard", count, race);
    }
    ASSERT_EQ(logger->events.size(), 3u);
    EXPECT_EQ(logger->events[0].parameters, (StringMap{
                                                {"matchId", "00000000-0000-0000-0000-000000000000"},
                                                {"gameMode", "Versus"},
                                                {"selectedControl", "Keyboard"},
                                                {"raceCount", "7"},
                                                {"avaragePing", "0.125"},
                                                {"0_PublicId", "00000000-0000-4000-8000-000000000001"},
                                                {"0_Name", "Ada"},
                                                {"0_StaticCollisions", "1"},
                                                {"0_DynamicCollisions", "0"},
                                                {"0_FinalPlacement", "2"},
                                                {"0_DriftTime", "1.25"},
                                                {"0_Surface_2_Time", "3.5"},
                                                {"0_Surface_0_Time", "0.5"},
                                                {"0_Lap_1_Position", "3"},
                                                {"0_Lap_1_Time", "40.5"},
                                                {"0_Lap_2_Position", "2"},
                                                {"0_Lap_2_Time", "39.25"},
                                                {"1_PublicId", "00000000-0000-4000-8000-000000000002"},
                                                {"1_Name", "Bot"},
                                                {"1_StaticCollisions", "0"},
                                                {"1_DynamicCollisions", "0"},
                                                {"1_FinalPlacement", "0"},
                                                {"1_DriftTime", "0"},
                                                {"localPlayer_PublicId", "00000000-0000-4000-8000-000000000001"},
                                                {"localPlayer_FinalPlacement", "2"},
                                            }));
    // The attribution event follows the eighth race's analytics event, and only that one.
    std::vector<std::string> order;
    for (const auto& call : Bridge().Calls()) {
        // Keeps the bridge's own LogEvent calls and everything sent to the attribution class, and
        // drops the rest, such as Init. What remains shows the relative order of the two services.
        if (call.method == "LogEvent" || call.className == Classes::Attribution) order.push_back(call.method);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"LogEvent", "LogEvent", "TrackEvent", "LogEvent"}));
    EXPECT_EQ(Bridge().CallsTo(Classes::Attribution).at(0).arguments, platform::android::AndroidArguments{std::string("qzr27x")});

    logger->events.clear();
    // With no cars there is no local player, so the id is an empty string and the placement "0".
    // An empty match id, by contrast, is written out as zeros.
    analytics.MatchFinish(0.0f, UniqueId::Empty, GameMode::TimeTrial, "Keyboard", 1, RaceAnalytics());
    EXPECT_EQ(logger->events.at(0).parameters.at("localPlayer_PublicId"), "");
    EXPECT_EQ(logger->events.at(0).parameters.at("localPlayer_FinalPlacement"), "0");
}

TEST_F(TorvaneAnalyticsTest, TracksNoAttributionWhileConsentIsRefused) {
    // SetUp has already initialised a module, so it is discarded and the consent answer put in
    // place before Initialize runs again.
    platform::engine::World::Reset();
    Bridge().Answer(Classes::Consent, "getCurrentConsentStatus", std::int32_t{3});
    Analytics::Initialize();
    AttributionModule::Attribution::Start();
    // Uses race count 8, the one that otherwise triggers the attribution event, so that its
    // absence shows the effect of consent.
    analytics.MatchFinish(0.0f, UniqueId::Empty, GameMode::Versus, "Keyboard", 8, RaceAnalytics());
    EXPECT_TRUE(Bridge().CallsTo(Classes::Attribution).empty());
    // Any analytics call other than Init, such as LogEvent, fails here; the loop also passes if
    // there were no calls at all.
    for (const auto& method : Bridge().Methods(Classes::Analytics)) EXPECT_EQ(method, "Init");
}

TEST_F(TorvaneAnalyticsTest, StartsAttributionWithTheFirstInstallId) {
    Bridge().Answer(Classes::Analytics, "GetFirstInstallId", std::string("fiu-1"));
    AttributionModule::Attribution::Start();
    const auto calls = Bridge().CallsTo(Classes::Attribution);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "Start");
    // The install id answered by the bridge must arrive as the fourth argument, in a map under
    // "fiu".
    EXPECT_EQ(calls[0].arguments.at(3), platform::android::AndroidValue(platform::android::HashMap{{"fiu", "fiu-1"}}));
}

TEST_F(TorvaneAnalyticsTest, DescribesAnOpenedChestWithItsRewardWhenThereIsOne) {
    const auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_TRUE(config->LoadLocal().IsCompletedSuccessfully());
    auto chestRecord = std::make_shared<ChestData>();
    chestRecord->ReceiveData(std::make_shared<const ChestData::ChestConfig>(
        ReadJsonText<ChestData::ChestConfig>(R"({"name": "FreeChest", "type": "Free", "unlockTime": 60})")));
    // Takes whichever car and engine come first, so the test needs one of each in the database but
    // doesn't depend on their names.
    const auto car = config->Cars().begin()->second;
    const auto engine = config->CarEngines().begin()->second;
    const AnalyticsChest chest{UniqueId::Parse("00000000-0000-4000-8000-0000000000c1"), chestRecord, 2};
    const std::string chestName = "FreeChest";

    // Three cases follow: no reward adds nothing to the chest's own parameters, a reward without
    // currency adds two zeros, and a full reward adds its amounts and the cards.
    analytics.OpenChest(chest, nullptr, *config);
    const auto noCurrency = ReadJsonText<Reward>(R"({"cards": []})");
    analytics.OpenChest(chest, &noCurrency, *config);
    const auto full =
        ReadJsonText<Reward>(R"({"currency": {"soft": 50, "hard": 2}, "cards": [{"itemId": ")" + car->GetUniqueId().ToString() +
                             R"(", "quantity": 3}, {"itemId": "00000000-0000-4000-8000-00000000ffff", "quantity": 1}, {"itemId": ")" +
                             engine->GetUniqueId().ToString() + R"(", "quantity": 4}]})");
    analytics.OpenChest(chest, &full, *config);
    analytics.StartUnlockingChest(chest);

    ASSERT_EQ(logger->events.size(), 4u);
    const StringMap base{
        {"ChestId", "00000000-0000-4000-8000-0000000000c1"}, {"ChestName", chestName}, {"ChestType", "Free"}, {"ChestTour", "2"}};
    EXPECT_EQ(logger->events[0].parameters, base);
    StringMap zero = base;
    zero["HardCurrency"] = "0";
    zero["SoftCurrency"] = "0";
    EXPECT_EQ(logger->events[1].parameters, zero);
    StringMap rewarded = base;
    rewarded["HardCurrency"] = "2";
    rewarded["SoftCurrency"] = "50";
    // Cards are written as name and quantity joined by "_", with "--" between them. The middle
    // card, whose id ends in ffff, is left out without leaving an empty place. Engine cards go
    // into the same parameter as car cards.
    rewarded["CarCards"] = car->Config()->Name() + "_3--" + engine->Config()->Name() + "_4";
    EXPECT_EQ(logger->events[2].parameters, rewarded);
    EXPECT_EQ(logger->events[3].id, "Start_UnlockingChest");
    // The same value 2 that OpenChest sends as ChestTour is sent here as ChestLeague.
    EXPECT_EQ(logger->events[3].parameters.at("ChestLeague"), "2");
}

TEST_F(TorvaneAnalyticsTest, ReportsAssistChangesOnlyWhenTheStringDiffers) {
    const AssistConfig config;
    const AssistPreferences preferences;
    // Default settings give an empty string, yet this first call still reports, because an unset
    // memory differs from an empty one. Once the memory holds that empty string, the last call
    // sees no difference and sends nothing.
    analytics.AssistsChanged(config, preferences);
    analytics.SetAssistsMemory(config, preferences);
    analytics.AssistsChanged(config, preferences);
    // Before any memory the "before" value is null and is dropped.
    EXPECT_EQ(logger->events, (std::vector<Event>{{"Assists_Changed", {{"AssistsAfter", ""}}}}));
}

TEST_F(TorvaneAnalyticsTest, RecognisesHighValueDevicesBySubstring) {
    EXPECT_TRUE(TorvaneAnalytics::IsHighArpuDevice("samsung SM-G973F"));
    EXPECT_TRUE(TorvaneAnalytics::IsHighArpuDevice("Google Pixel 3a XL"));
    EXPECT_FALSE(TorvaneAnalytics::IsHighArpuDevice("Pixel 4"));
}

TEST(RaceAnalytics, CountsHitsOfEitherKindAtMostOncePerSecond) {
    struct Case {
        std::vector<std::pair<bool, float>> hits;  // (wall, time)
        int walls;
        int cars;
    };
    // Both kinds of hit share one time window. In the third case a car hit at 5.0 suppresses the
    // wall hit at 5.3. In the last, the hit at 0.0 counts, the one at 1.0 doesn't because a gap of
    // exactly one second is too short, and the one at 2.5 does.
    const Case cases[] = {
        {{{true, 5.0f}, {true, 5.6f}}, 1, 0},
        {{{true, 5.0f}, {true, 6.2f}}, 2, 0},
        {{{false, 5.0f}, {true, 5.3f}}, 0, 1},
        {{{true, 0.0f}, {false, 1.0f}, {false, 2.5f}}, 1, 1},
    };
    for (const auto& c : cases) {
        RaceAnalytics::CarAnalytics car("Ada", UniqueId::Empty, true);
        for (const auto& [wall, time] : c.hits) wall ? car.AddStaticCollision(time) : car.AddDynamicCollision(time);
        EXPECT_EQ(car.staticCollisions, c.walls);
        EXPECT_EQ(car.dynamicCollisions, c.cars);
    }
}

// A deck whose parts were upgraded apart reports each item's own level.
TEST_F(TorvaneAnalyticsTest, MatchStartReportsEachItemsOwnLevel) {
    PlayerDeck deck;
    for (std::size_t slot = 0; slot < deck.Levels.size(); ++slot) {
        // Each slot gets a different level, 1 for slot 0, 2 for slot 1 and so on, so that two
        // swapped slots can't go unnoticed.
        deck.Levels[slot].Add(CarPartIdentifier::master, static_cast<std::int32_t>(slot) + 1);
    }
    analytics.MatchStart(deck, "Keyboard", UniqueId::Generate(), GameMode::Versus, 3);
    ASSERT_EQ(logger->events.size(), 1u);
    const StringMap& parameters = logger->events[0].parameters;
    // Listed in the slot order of the deck's Levels: the position of a key decides which level it
    // is checked against, from carLevel at 1 to suspensionLevel at 7.
    const char* keys[] = {"carLevel",     "engineLevel",         "intakeLevel",    "brakingSystemLevel",
                          "gearboxLevel", "SteeringSystemLevel", "suspensionLevel"};
    for (std::size_t slot = 0; slot < std::size(keys); ++slot) {
        // Stops with the name of the missing key, where at() below would throw instead.
        ASSERT_TRUE(parameters.contains(keys[slot])) << keys[slot];
        EXPECT_EQ(parameters.at(keys[slot]), std::to_string(slot + 1)) << keys[slot];
    }
}

}  // namespace
}  // namespace torvane
