/*
 * Runs the game's own data folder through the loading code and checks that the files, records and
 * numbers in it agree with one another. The fixture loads a single database before its first test,
 * and later tests read that shared copy, so a test that changed it would affect those after it.
 * Some checks compare raw files with their listed hashes, others follow ids from one table to
 * another, and the deck checks add up car and part stats and test the totals against driving
 * limits. Edits to the data that break a link or a limit show up here.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/files/ConfigChecksum.h"
#include "config/files/MetagameConfig.h"
#include "config/files/MetagameConfigJson.h"
#include "platform/engine/services/Resources.h"
#include "support/FoundationSandbox.h"

namespace torvane {
namespace {

using platform::engine::Resources;
using testing::FoundationSandbox;

std::filesystem::path SourceData() { return std::filesystem::path(TORVANE_SOURCE_DIR) / "data"; }

// The database is static because the test framework builds a new fixture object for every test,
// while the loaded data has to outlive them all.
class BuiltInContent : public ::testing::Test {
protected:
    // The order matters: the data folder must be set before the database is looked up by its bare
    // file name, and the MetagameConfig instance is dropped before LoadLocal so that one left by
    // an earlier suite is not used.
    static void SetUpTestSuite() {
        Resources::SetDataFolder(SourceData());
        database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        MetagameConfig::ResetInstance();
        // The result is checked straight after the call with no waiting, so LoadLocal has to be
        // finished by the time it returns.
        ASSERT_TRUE(database->LoadLocal().IsCompletedSuccessfully());
    }
    // Clears the folder setting as well as the database, because that setting is global and would
    // otherwise carry over into suites that run later in the same process.
    static void TearDownTestSuite() {
        database.reset();
        Resources::SetDataFolder({});
    }

    static inline std::shared_ptr<ConfigDatabase> database;
};

TEST_F(BuiltInContent, EveryFileMatchesItsListedHash) {
    const auto config = MetagameConfig::LoadFromResources("MetagameConfig.json");
    // The count is exact, so adding or removing a configuration file means changing this number
    // too.
    ASSERT_EQ(config->AllCalibrations().size(), 14u);
    for (const auto& entry : config->AllCalibrations()) {
        const auto file = entry.LocalConfigFile();
        // Stops the test when a file cannot be read, since the next check dereferences its
        // content.
        ASSERT_TRUE(file.content) << entry.LocalConfigFilePath();
        EXPECT_EQ(ConfigChecksum(*file.content), entry.ConfigHash())
            << entry.LocalConfigFilePath() << " changed: run tools/update-config-hashes.sh";
    }
}

// Starts from an untouched copy, for which UpdateHashes must answer false; without that first
// check, a true answer after an edit would prove nothing.
TEST_F(BuiltInContent, TamperingWithOneByteOfAFileOrItsHashIsDetected) {
    FoundationSandbox sandbox;
    std::filesystem::copy(SourceData() / "Metagame", sandbox.DataFolder() / "Metagame");
    std::filesystem::copy(SourceData() / "MetagameConfig.json", sandbox.DataFolder() / "MetagameConfig.json");
    ASSERT_FALSE(MetagameConfig::LoadFromResources("MetagameConfig.json")->UpdateHashes());

    {
        // Opening for both reading and writing keeps the existing content, where writing alone
        // would truncate the file. The inner block closes the stream, so the changed byte is on
        // disk before the next load.
        std::fstream file(sandbox.DataFolder() / "Metagame" / "TourConfig.json", std::ios::in | std::ios::out | std::ios::binary);
        // Offset 10 is the eleventh byte. The put overwrites it in place, so the file keeps its
        // length and only its content differs.
        file.seekp(10);
        file.put('#');
    }
    auto tampered = MetagameConfig::LoadFromResources("MetagameConfig.json");
    EXPECT_TRUE(tampered->UpdateHashes());

    std::filesystem::copy(SourceData() / "Metagame", sandbox.DataFolder() / "Metagame", std::filesystem::copy_options::overwrite_existing);
    std::stringstream manifest;
    manifest << std::ifstream(sandbox.DataFolder() / "MetagameConfig.json").rdbuf();
    std::string text = manifest.str();
    // The searched text is 15 characters long, so this lands on the first character of the first
    // listed hash.
    const auto at = text.find("\"configHash\": \"") + 15;
    // Picks a character that is sure to differ: a leading 0 becomes 1 and anything else becomes 0.
    text[at] = text[at] == '0' ? '1' : '0';
    FoundationSandbox::Write(sandbox.DataFolder() / "MetagameConfig.json", text);
    EXPECT_TRUE(MetagameConfig::LoadFromResources("MetagameConfig.json")->UpdateHashes());
}

TEST_F(BuiltInContent, NoTwoPathsDifferOnlyByLetterCase) {
    // A case-insensitive file system would merge them.
    std::map<std::string, std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceData())) {
        // Paths are taken relative to the data folder, so the message and the comparison leave out
        // where the source tree lies.
        const std::string path = std::filesystem::relative(entry.path(), SourceData()).generic_string();
        std::string folded = path;
        // The parameter is an unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const auto [found, added] = seen.emplace(folded, path);
        EXPECT_TRUE(added) << path << " and " << found->second;
    }
}

// Most counts are minimums, so content can grow freely. The rarities and ability kinds are exact:
// a fifth rarity among the cars or a new ability kind fails until the expectation is changed.
TEST_F(BuiltInContent, HoldsTheRequiredRecords) {
    EXPECT_GE(database->Cars().Count(), 6u);
    std::set<ItemData::Rarity> rarities;
    for (const auto& [id, car] : database->Cars()) rarities.insert(car->Config()->Rarity());
    EXPECT_EQ(rarities.size(), 4u);
    EXPECT_GE(database->CarEngines().Count(), 3u);
    EXPECT_GE(database->CarIntakes().Count(), 3u);
    EXPECT_GE(database->CarBrakingSystems().Count(), 3u);
    EXPECT_GE(database->CarGearboxes().Count(), 3u);
    EXPECT_GE(database->CarSteeringSystems().Count(), 3u);
    EXPECT_GE(database->CarSuspensions().Count(), 3u);
    std::set<std::string> kinds;
    for (const auto& [id, ability] : database->Abilities()) kinds.insert(ability->Kind());
    EXPECT_EQ(kinds, (std::set<std::string>{"EmpAbility", "SpikeAbility", "NitroAbility"}));
    EXPECT_GE(database->Tracks().Count(), 3u);
    ASSERT_NE(database->TutorialTrack(), nullptr);
    EXPECT_GE(database->Flags().Count(), 10u);
    // GetFlag answers an unknown id with the first default flag and gives null when there is none,
    // so this needs at least one flag marked as default.
    EXPECT_NE(database->GetFlag(UniqueId()), nullptr);
    EXPECT_GE(database->ProfileImages().Count(), 4u);
    EXPECT_GE(database->Packs().Count(), 3u);
    std::set<ChestData::ChestType> types;
    for (const auto& [id, chest] : database->Chests()) types.insert(chest->Config()->Type());
    for (auto type : {ChestData::ChestType::Daily, ChestData::ChestType::Free, ChestData::ChestType::Cycle, ChestData::ChestType::Store,
                      ChestData::ChestType::Tutorial}) {
        EXPECT_TRUE(types.contains(type)) << EnumName(type);
    }
}

// Relies on the table keeping its authored order: the four tours must be listed as 0, 1, 2, 3,
// with fee and unlock trophies strictly rising from each to the next.
TEST_F(BuiltInContent, ToursRiseAndNameKnownTracks) {
    ASSERT_EQ(database->Tours().Count(), 4u);
    // Starting at -1 makes the first tour number 0 and still lets the first tour have a fee of 0
    // and need 0 trophies, since 0 is greater than -1.
    std::int32_t previousTour = -1, previousFee = -1, previousUnlock = -1;
    for (const auto& [id, tour] : database->Tours()) {
        const auto& config = *tour->Config();
        EXPECT_EQ(config.Tour(), previousTour + 1);
        EXPECT_GT(config.EntryFee(), previousFee);
        EXPECT_GT(config.UnlockTrophies(), previousUnlock);
        EXPECT_GT(config.TotalTrophies(), config.UnlockTrophies());
        EXPECT_GT(config.WinTrophies(), 0);
        // Guards the dereference on the next line; a tour without a rubber band ends the test.
        ASSERT_NE(config.RubberBand(), nullptr);
        EXPECT_LT(config.RubberBand()->DistanceThreshold(), config.RubberBand()->MaxDistance());
        for (const auto& track : config.Tracks()) {
            EXPECT_TRUE(database->Tracks().ContainsKey(track.TrackId())) << track.TrackId().ToString();
            EXPECT_GT(track.Laps(), 0);
        }
        previousTour = config.Tour();
        previousFee = config.EntryFee();
        previousUnlock = config.UnlockTrophies();
    }
}

TEST_F(BuiltInContent, ChestSequencesAndRewardsNameKnownRecords) {
    const auto& game = *database->GetGameData()->Config();
    for (const auto& id : game.Chest().ChestCycle()) EXPECT_TRUE(database->Chests().ContainsKey(id)) << id.ToString();
    for (const auto& id : game.Chest().TutorialChests()) EXPECT_TRUE(database->Chests().ContainsKey(id)) << id.ToString();
    // The game data names its daily and free chests by id, while the database finds them by chest
    // type. Both routes must lead to the same chest.
    EXPECT_EQ(game.Chest().DailyChest(), database->GetDailyChest()->GetUniqueId());
    EXPECT_EQ(game.Chest().FreeChest(), database->GetFreeChestData()->GetUniqueId());
    // A chest needs one items row per tour, so adding a tour means adding a row to every chest.
    for (const auto& [id, chest] : database->Chests())
        EXPECT_EQ(chest->Config()->Items().size(), database->Tours().Count()) << id.ToString();
    for (const auto& [id, pack] : database->Packs()) {
        EXPECT_FALSE(pack->Rewards().empty()) << pack->Name();
        // Chests and cards are optional in a reward; an absent list is skipped and is no failure.
        if (const auto& chests = pack->Config()->GetReward()->Chests()) {
            for (const auto& chest : *chests) EXPECT_TRUE(database->Chests().ContainsKey(chest->ItemId()));
        }
        if (const auto& cards = pack->Config()->GetReward()->Cards()) {
            for (const auto& card : *cards) {
                // A card may name a car or an engine. Ids from the other part tables fail here.
                EXPECT_TRUE(database->Cars().ContainsKey(card->ItemId()) || database->CarEngines().ContainsKey(card->ItemId()));
            }
        }
    }
}

// Sums a deck's stats as the deck does: the car, then engine, braking system, intake, gearbox,
// steering system and suspension, each at the given levels.
CarParams Deck(const ConfigDatabase& database, std::size_t car, std::size_t part, bool maxed) {
    const auto& rarity = database.GetGameData()->Config()->Rarity();
    CarParams sum;
    auto add = [&](const auto& table) {
        const auto values = table.Values();
        // The index is capped at the last record, so part 2 in a table of two gives record 1. For
        // an empty table the subtraction wraps to a huge value and at() throws.
        const auto& record = values.at(std::min(part, values.size() - 1));
        using Item = typename std::decay_t<decltype(*record)>::Item;
        // The null argument means no levels are owned, so the item starts at the level its rarity
        // gives.
        const Item item(record, rarity, nullptr);
        sum = sum + *(maxed ? item.MaxedAttributes() : item.CurrentAttributes());
    };
    // Unlike the parts, the car index is not capped: one past the end throws.
    const auto cars = database.Cars().Values();
    using CarItem = CarData::Item;
    const CarItem carItem(cars.at(car), rarity, nullptr);
    sum = sum + *(maxed ? carItem.MaxedAttributes() : carItem.CurrentAttributes());
    add(database.CarEngines());
    add(database.CarBrakingSystems());
    add(database.CarIntakes());
    add(database.CarGearboxes());
    add(database.CarSteeringSystems());
    add(database.CarSuspensions());
    return sum;
}

// Each deck uses the same index in all six part tables, so mixed decks are not tried. Six cars
// give 6 * 3 * 2 = 36 decks.
TEST_F(BuiltInContent, EveryDeckReachesAPlausibleTopSpeedWithGrip) {
    for (std::size_t car = 0; car < database->Cars().Count(); ++car) {
        for (std::size_t part = 0; part < 3; ++part) {
            for (bool maxed : {false, true}) {
                const auto deck = Deck(*database, car, part, maxed);
                const std::string label = "car " + std::to_string(car) + " parts " + std::to_string(part) + (maxed ? " maxed" : "");
                EXPECT_GE(deck.TopSpeed, 25.0f) << label;
                EXPECT_LE(deck.TopSpeed, 45.0f) << label;
                // Full throttle balances air and rolling drag close to the top speed.
                const float reached = deck.AirDragCoeff * deck.TopSpeed / (deck.AirDragCoeff + deck.GroundRollingDrag);
                // The bound holds when rolling drag is at most a ninth of air drag. With air drag
                // 100, a rolling drag of 5 reaches 100 / 105, about 95 percent, while 12 reaches
                // about 89 percent and fails.
                EXPECT_GE(reached, 0.9f * deck.TopSpeed) << label;
                // Treats air drag times top speed as the full-throttle force. Drag 100, top speed
                // 30 and mass 1000 give 3.0, just on the lower limit.
                const float acceleration = deck.AirDragCoeff * deck.TopSpeed / deck.Mass;
                EXPECT_GE(acceleration, 3.0f) << label;
                EXPECT_LE(acceleration, 12.0f) << label;
                EXPECT_GT(deck.BreakConstant / deck.Mass, 6.0f) << label;
                EXPECT_GT(deck.DynamicFriction, 5.0f) << label;
                EXPECT_GT(deck.StaticFrictionThreshold, 1.0f) << label;
                EXPECT_GT(deck.MaxSteerAngle, 15.0f) << label;
                EXPECT_GT(deck.MaxEnergyUnits, 0) << label;
            }
        }
    }
}

TEST_F(BuiltInContent, EveryTitleKeyHasAnEnglishText) {
    std::stringstream text;
    // A missing file leaves the text empty, and the parse below then throws.
    text << std::ifstream(SourceData() / "Localization" / "en-US.json").rdbuf();
    const auto english = Json::parse(text.str());
    std::vector<std::string> keys;
    // Works for any table whose records have a TitleKey; packs name theirs Title and are added
    // separately.
    auto collect = [&](const auto& table) {
        for (const auto& [id, record] : table) keys.push_back(record->TitleKey());
    };
    collect(database->Cars());
    collect(database->CarEngines());
    collect(database->CarIntakes());
    collect(database->CarBrakingSystems());
    collect(database->CarGearboxes());
    collect(database->CarSteeringSystems());
    collect(database->CarSuspensions());
    collect(database->Tours());
    collect(database->Chests());
    collect(database->Abilities());
    for (const auto& [id, car] : database->Cars()) {
        keys.push_back(car->DescriptionKey());
        keys.push_back(car->Category());
    }
    for (const auto& [id, pack] : database->Packs()) keys.push_back(pack->Title());
    // The assists are written out by hand, so a new one is checked only after it is added to this
    // list.
    for (auto assist : {Assist::Track, Assist::Steering, Assist::Brake, Assist::HudBrake, Assist::GuideArrow}) {
        keys.push_back((*database->GetAssistConfig())[assist].NameKey());
    }
    // Only the key's presence is checked; an empty text would pass.
    for (const auto& key : keys) EXPECT_TRUE(english.contains(key)) << key;
}

}  // namespace
}  // namespace torvane

#include "config/chests/CurrencyCatalog.h"

namespace torvane {
namespace {

// Uses the same fixture for its data folder, but loads the currencies through their own catalog,
// not through the shared database.
TEST_F(BuiltInContent, CurrencyRewardsNameTheBuiltInCurrencies) {
    const auto catalog = CurrencyCatalog::LoadFromResources();
    EXPECT_EQ(catalog->Currencies().Count(), 2u);
    ASSERT_FALSE(catalog->Rewards().empty());
    const auto bonus = catalog->Reward("FirstWinBonus");
    ASSERT_NE(bonus, nullptr);
    // Takes the first listed currency and then uses the record itself, not its id, to look up the
    // amount. Reordering the currencies would change what this reads.
    const auto soft = catalog->Currencies().Values().front();
    EXPECT_EQ(bonus->Reward()[soft], 200);
    // An unknown reward name gives null and does not throw.
    EXPECT_EQ(catalog->Reward("Nothing"), nullptr);
}

}  // namespace
}  // namespace torvane
