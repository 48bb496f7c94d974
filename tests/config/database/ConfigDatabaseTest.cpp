/*
 * Checks how the configuration database is built, filled and queried. A manifest gives the
 * authored records in list order; a loader then injects one configuration file per type, and the
 * records receive their configs from it. Some tests use the shipped data, others a tiny manifest
 * with a fake loader that answers only the files it was given. The rest cover lookups with their
 * fallbacks, seeded random picks, exports, and the wording of load errors, which must lead a data
 * author to the faulty entry.
 */
#include "config/database/ConfigDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "config/TextHash.h"
#include "config/cars/CarDataJson.h"
#include "config/cars/CarPartsJson.h"
#include "config/chests/ChestDataJson.h"
#include "config/chests/StorePackDataJson.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/driving/AbilityDataJson.h"
#include "config/driving/AssistConfigJson.h"
#include "config/driving/InputConfigJson.h"
#include "config/files/MetagameConfig.h"
#include "config/files/MetagameConfigJson.h"
#include "config/game/GameDataJson.h"
#include "config/loading/ConfigLoadError.h"
#include "config/tours/TourDataJson.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "support/FakeConfigLoader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using platform::engine::Random;
using platform::engine::Resources;
using testing::FakeConfigLoader;
using testing::LogCapture;
using testing::TempFolder;

// Gives the records only; their configs are absent until LoadLocal or InjectMetagame has run.
std::shared_ptr<ConfigDatabase> BuiltInDatabase() { return ConfigDatabase::LoadFromResources("ConfigDatabase.json"); }

// Builds a database from manifest text without touching the data folder. Loaded must follow the
// parsing, as the last step before the database is used.
std::shared_ptr<ConfigDatabase> Database(const std::string& manifest) {
    auto database = std::make_shared<ConfigDatabase>();
    ReadJsonText(manifest, *database);
    database->Loaded();
    return database;
}

// Makes a readable id from a small number: 3 gives twelve digits ending in 3. The text is 24 + 12
// = 36 characters, which fits the buffer with its terminator.
std::string Id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

TEST(ConfigDatabase, LoadLocalInjectsEveryBuiltInFileBeforeItReturns) {
    MetagameConfig::ResetInstance();
    // The capture must exist before the load starts, or errors logged on the way would be missed.
    LogCapture log;
    auto database = BuiltInDatabase();
    auto load = database->LoadLocal();
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    // The message after the check is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines(platform::engine::LogType::Error).empty()) << log.Lines(platform::engine::LogType::Error).front();

    ASSERT_NE(database->GetGameData()->Config(), nullptr);
    EXPECT_EQ(database->GetGameData()->Config()->Modes().Count(), 3u);
    EXPECT_EQ(database->GetGameData()->Config()->Rarity().Count(), 4u);
    EXPECT_FALSE(database->GetInputConfig()->ActiveControls().empty());
    EXPECT_FALSE(database->GetAssistConfig()->FeatureToggledAssists().empty());
    for (const auto& [id, car] : database->Cars()) EXPECT_NE(car->Config(), nullptr) << id.ToString();
    for (const auto& [id, tour] : database->Tours()) EXPECT_NE(tour->Config(), nullptr) << id.ToString();
    for (const auto& [id, chest] : database->Chests()) EXPECT_NE(chest->Config(), nullptr) << id.ToString();
    for (const auto& [id, pack] : database->Packs()) EXPECT_NE(pack->Config(), nullptr) << id.ToString();
    for (const auto& [id, ability] : database->Abilities()) EXPECT_NE(ability->Config(), nullptr) << id.ToString();

    // The version starts at 17 and is combined by XOR with a hash of each listed hash. The order
    // of the files therefore does not matter, and two equal hashes would cancel out: 17 ^ 5 ^ 5 =
    // 17.
    std::int32_t version = 17;
    for (const auto& entry : MetagameConfig::Instance()->AllCalibrations()) version ^= TextHash(entry.ConfigHash());
    EXPECT_EQ(database->ConfigVersion(), version);
}

// Levels in the files do not need to repeat their owner. Loading must leave each one with the id
// of its record and the part it is listed under, which upgrade rewards depend on.
TEST(ConfigDatabase, EveryUpgradeLevelNamesItsOwnerAfterLoading) {
    auto database = BuiltInDatabase();
    ASSERT_TRUE(database->LoadLocal().IsCompletedSuccessfully());
    // Cars and parts share this check because both keep their levels in a map from part to level
    // list.
    auto check = [](const auto& table) {
        for (const auto& [id, record] : table) {
            for (const auto& [part, upgrades] : record->Config()->PartUpgrades()) {
                for (const auto& level : *upgrades.GetLevels()) {
                    EXPECT_EQ(level->CarId(), id);
                    EXPECT_EQ(level->Part(), part);
                }
            }
        }
    };
    check(database->Cars());
    check(database->CarEngines());
    check(database->CarIntakes());
    check(database->CarBrakingSystems());
    check(database->CarGearboxes());
    check(database->CarSteeringSystems());
    check(database->CarSuspensions());
}

TEST(ConfigDatabase, InjectsTheFilesInTheirFixedOrder) {
    FakeConfigLoader loader;
    auto database = Database("{}");
    // The loader lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // loader must still outlive the injection.
    auto load = database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
    // All fourteen files are asked for although the fake has none of them: a missing file does not
    // stop the requests that follow, and the load fails as a whole.
    EXPECT_EQ(loader.Requests(),
              (std::vector<std::string>{"GameConfig", "InputConfig", "AssistConfigData", "CarConfig", "CarEngineConfig", "CarIntakeConfig",
                                        "CarBrakingSystemConfig", "CarGearboxConfig", "CarSteeringSystemConfig", "CarSuspensionConfig",
                                        "TourConfig", "ChestConfig", "PackConfig", "AbilityConfig"}));
    EXPECT_TRUE(load.IsFaulted());
    // A failed load leaves the version at 0.
    EXPECT_EQ(database->ConfigVersion(), 0);
}

// Code may hold on to a record across loads and see the new config through it. A config held from
// before stays readable with its old values.
TEST(ConfigDatabase, ReinjectionReplacesConfigsButNeverTheRecords) {
    auto database = BuiltInDatabase();
    ASSERT_TRUE(database->LoadLocal().IsCompletedSuccessfully());
    const auto tour = database->Tours().Values().front();
    const auto oldConfig = tour->Config();
    ASSERT_TRUE(database->LoadLocal().IsCompletedSuccessfully());
    EXPECT_EQ(database->Tours().Values().front(), tour);
    EXPECT_NE(tour->Config(), oldConfig);
    EXPECT_EQ(oldConfig->EntryFee(), tour->Config()->EntryFee());
}

// The ids are listed as 3, 1, 2 and must stay that way, so the tables may not sort them. Indexing
// an unknown id throws, while Find gives null.
TEST(ConfigDatabase, TablesKeepTheAuthoredOrderAndTheRecordsThemselves) {
    auto database = Database(R"({"tours": [{"id": ")" + Id(3) + R"("}, {"id": ")" + Id(1) + R"("}, {"id": ")" + Id(2) + R"("}]})");
    const auto keys = database->Tours().Keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].ToString(), Id(3));
    EXPECT_EQ(keys[2].ToString(), Id(2));
    EXPECT_EQ(database->Tours().Values().front(), database->Tours()[UniqueId::Parse(Id(3))]);
    EXPECT_THROW(database->Tours()[UniqueId::Parse(Id(9))], KeyNotFoundException);
    EXPECT_EQ(database->Tours().Find(UniqueId::Parse(Id(9))), nullptr);
}

TEST(ConfigDatabase, RefusesAuthoredListsWithDuplicateOrEmptyEntries) {
    struct Case {
        std::string manifest;
        std::string error;
    };
    // These errors start with a general word and not a file name, because the manifest came from
    // text. The positions count from 0, so flags[1] is the second flag.
    const Case cases[] = {
        {R"({"flags": [{"uniqueId": ")" + Id(1) + R"("}, {"uniqueId": ")" + Id(1) + R"("}]})",
         "configuration: record flags[1]: field uniqueId: the id " + Id(1) + " is already used by flags[0]"},
        {R"({"tracks": [null]})", "configuration: record tracks[0]: the entry is empty"},
    };
    for (const Case& c : cases) {
        try {
            Database(c.manifest);
            ADD_FAILURE() << c.manifest;
        } catch (const ConfigLoadError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

// Goes through the ways a file can fail, from missing, empty and cut off to a repeated id, a
// malformed id, a wrong value type and nesting of 100000 brackets against a limit of 64. Each must
// end as the same error type, so callers need only one handler.
TEST(ConfigDatabase, EveryUnusableDatabaseFileIsALoadErrorNamingFileRecordAndField) {
    TempFolder folder;
    struct Case {
        std::optional<std::string> content;
        std::string errorStart;
    };
    const std::string file = "ConfigDatabase.json: ";
    const Case cases[] = {
        {std::nullopt, file + "the file is missing from the data folder " + folder.Path().string()},
        {"", file + "is not valid JSON: [json.exception.parse_error.101]"},
        {R"({"cars": [{"id": ")" + Id(1), file + "is not valid JSON: [json.exception.parse_error.101]"},
        {R"({"cars": [{"id": ")" + Id(1) + R"("}, {"id": ")" + Id(1) + R"("}]})",
         file + "record cars[1]: field id: the id " + Id(1) + " is already used by cars[0]"},
        {R"({"cars": [{"id": "rook"}]})", file + "record cars[0]: field id: Unrecognized format"},
        {R"({"tours": [{"id": ")" + Id(1) + R"(", "icon": 5}]})",
         file + "record tours[0]: field icon: JSON value of type number cannot be read as a text"},
        {R"({"tours": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
         file + "the text nests arrays and objects deeper than 64 levels"},
    };
    Resources::SetDataFolder(folder.Path());
    for (const Case& c : cases) {
        // Removes the previous case's file first, so that the case without content really finds
        // none. Removing an absent file is no error.
        std::filesystem::remove(folder.Path() / "ConfigDatabase.json");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load.
        if (c.content) std::ofstream(folder.Path() / "ConfigDatabase.json") << *c.content;
        try {
            BuiltInDatabase();
            ADD_FAILURE() << c.errorStart;
        } catch (const ConfigLoadError& error) {
            // Searching backwards from position 0 can match only at the start, so this compares
            // beginnings. The parser adds its own details after that.
            EXPECT_EQ(std::string(error.what()).rfind(c.errorStart, 0), 0u) << error.what();
        }
    }
    // A missing folder gets a different message from a missing file, as the remedy is to set the
    // folder.
    Resources::SetDataFolder(folder.Path() / "absent");
    try {
        BuiltInDatabase();
        ADD_FAILURE();
    } catch (const ConfigLoadError& error) {
        EXPECT_EQ(std::string(error.what()), file + "the data folder " + (folder.Path() / "absent").string() +
                                                 " is missing (set TORVANE_DATA to the game's data folder)");
    }
    // The folder setting is global; clearing it lets later tests find the built-in data again.
    Resources::SetDataFolder({});
}

// Answers every built-in configuration file as it is shipped.
void AnswerBuiltInFiles(FakeConfigLoader& loader) {
    MetagameConfig::ResetInstance();
    for (const auto& name : ConfigDatabase::ConfigFilesNames()) {
        // A file that cannot be read is answered with empty text, so the fault shows up in the
        // load and not here.
        loader.SetFile(name, Resources::LoadText("Metagame/" + name + ".json").value_or(""), name);
    }
}

// Takes one entry out of an otherwise complete set of files, so the error can come only from that
// record. The error names the file, the id and the title key.
TEST(ConfigDatabase, ACarOrPartWithoutItsConfigFailsTheLoadAndNamesIt) {
    const std::string rook = "d46a337c-b3fd-5bf0-bc1b-5d56b845ed88";
    const std::string engine = "7eebd233-ff04-5ff0-9b1b-98b6b17b6635";
    struct Case {
        std::string typeName;
        std::string id;
        std::string error;
    };
    const Case cases[] = {
        {"CarConfig", rook,
         "CarConfig.json: record " + rook + " (cars.rook.title): the file has no entry for this record of ConfigDatabase.json"},
        {"CarEngineConfig", engine,
         "CarEngineConfig.json: record " + engine +
             " (parts.engine_v4.title): the file has no entry for this record of ConfigDatabase.json"},
    };
    for (const Case& c : cases) {
        FakeConfigLoader loader;
        AnswerBuiltInFiles(loader);
        Json file = Json::parse(Resources::LoadText("Metagame/" + c.typeName + ".json").value());
        // Erasing by key returns how many entries went. Demanding 1 makes sure the id was in the
        // file, or the case would change nothing.
        ASSERT_EQ(file.erase(c.id), 1u);
        // Must come after the built-in answers are set, as it replaces the one for this type.
        loader.SetFile(c.typeName, file.dump(), "changed");
        auto database = BuiltInDatabase();
        LogCapture log;
        auto load = database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
        ASSERT_TRUE(load.IsFaulted());
        try {
            load.ThrowIfNotSucceeded();
        } catch (const ConfigLoadError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        EXPECT_TRUE(log.Contains("id " + c.id + " not found for item: " + c.typeName));
        EXPECT_EQ(database->ConfigVersion(), 0);
    }
}

// A repeated surface is reported but does not fail the load. The third entry is dropped, so two
// remain: grass with 0.8, not 0.1, and then sand.
TEST(ConfigDatabase, ACarListingASurfaceTwiceIsReportedAtLoadAndKeepsTheFirst) {
    const std::string grass = "5f0c8a0e-3b7e-4c55-9a51-0d1c2b3a4f50";
    const std::string sand = "a1b2c3d4-0000-4000-8000-000000000001";
    // Started before the database is built, because the report is written while that happens.
    LogCapture log;
    const auto database = Database(R"({"cars": [{"id": ")" + Id(1) + R"(", "titleKey": "cars.comet.title", "surfaceMultipliers": [
        {"surfaceId": ")" + grass + R"(", "slowdownStatsFactor": {"uTopSpeed": 0.8}},
        {"surfaceId": ")" + sand + R"(", "slowdownStatsFactor": {"uTopSpeed": 0.6}},
        {"surfaceId": ")" + grass + R"(", "slowdownStatsFactor": {"uTopSpeed": 0.1}}]}]})");
    EXPECT_EQ(log.Lines(platform::engine::LogType::Error),
              (std::vector<std::string>{"[Game] [Car] The car cars.comet.title (" + Id(1) + ") lists the surface " + grass +
                                        " twice; its first surface multiplier is used."}));
    const auto& multipliers = database->Cars()[UniqueId::Parse(Id(1))]->SurfaceMultipliers();
    ASSERT_EQ(multipliers.size(), 2u);
    EXPECT_EQ(multipliers[0].SlowdownStatsFactor().UTopSpeed(), 0.8f);
    EXPECT_EQ(multipliers[1].SurfaceId().ToString(), sand);
}

// A known id gives its own flag, default or not. An unknown one gives the first flag marked as
// default, here 2 and not 3, and null if none is marked, so callers must be ready for null.
TEST(ConfigDatabase, GetFlagFallsBackToTheFirstDefaultFlag) {
    const auto database = Database(R"({"flags": [{"uniqueId": ")" + Id(1) + R"(", "isDefault": false}, {"uniqueId": ")" + Id(2) +
                                   R"(", "isDefault": true}, {"uniqueId": ")" + Id(3) + R"(", "isDefault": true}]})");
    EXPECT_EQ(database->GetFlag(UniqueId::Parse(Id(1)))->GetUniqueId().ToString(), Id(1));
    EXPECT_EQ(database->GetFlag(UniqueId::Parse(Id(3)))->GetUniqueId().ToString(), Id(3));
    EXPECT_EQ(database->GetFlag(UniqueId::Parse(Id(7)))->GetUniqueId().ToString(), Id(2));
    const auto withoutDefault = Database(R"({"flags": [{"uniqueId": ")" + Id(1) + R"("}]})");
    EXPECT_EQ(withoutDefault->GetFlag(UniqueId::Parse(Id(7))), nullptr);
}

// Asking for an unknown profile image gives a random one, where flags have a fixed fallback. A
// known id still gives its own image.
TEST(ConfigDatabase, RandomPicksAreSeededAndFailOnEmptyLists) {
    const auto database = Database(R"({"profileImages": [{"uniqueId": ")" + Id(1) + R"("}, {"uniqueId": ")" + Id(2) +
                                   R"("}], "flags": [{"uniqueId": ")" + Id(5) + R"("}]})");
    auto draw = [&] {
        std::vector<std::string> ids;
        for (int i = 0; i < 20; ++i) ids.push_back(database->GetProfileImage(UniqueId::Parse(Id(9)))->GetUniqueId().ToString());
        return ids;
    };
    // Setting the same seed before each run must repeat all 20 picks. It also makes the two counts
    // below repeatable, so they cannot fail by chance.
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    EXPECT_NE(std::count(first.begin(), first.end(), Id(1)), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), Id(2)), 0);
    EXPECT_EQ(database->GetProfileImage(UniqueId::Parse(Id(2)))->GetUniqueId().ToString(), Id(2));
    EXPECT_EQ(database->RandomFlag()->GetUniqueId().ToString(), Id(5));
    // Picking from an empty list throws; there is no null result.
    EXPECT_THROW(database->RandomCar(), std::out_of_range);
}

// A car counts when its unlock tour is at most the one asked for: tour 1 allows car 1 only, tour 2
// allows cars 1 and 2. Car 3 has no config and must not be picked.
TEST(ConfigDatabase, RandomCarOfATourPicksOnlyUnlockedCars) {
    auto database = Database(R"({"cars": [{"id": ")" + Id(1) + R"("}, {"id": ")" + Id(2) + R"("}, {"id": ")" + Id(3) + R"("}]})");
    FakeConfigLoader loader;
    const std::string params = R"("baseParams": {"topSpeed": 30, "airDragCoeff": 100, "mass": 1000, "axelDistance": 2.6})";
    loader.SetFile(
        "CarConfig",
        R"({")" + Id(1) + R"(": {"unlockedTour": 0, )" + params + R"(}, ")" + Id(2) + R"(": {"unlockedTour": 2, )" + params + "}}", "h");
    // The result is ignored on purpose: the other files are absent, so the load fails, but the car
    // configs it did find are in place.
    database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
    Random::InitState(7);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(database->RandomCar(1)->GetUniqueId().ToString(), Id(1));
        const auto id = database->RandomCar(2)->GetUniqueId().ToString();
        EXPECT_TRUE(id == Id(1) || id == Id(2)) << id;
    }
    // No car is unlocked before tour 0, and an empty choice throws just as an empty list does.
    EXPECT_THROW(database->RandomCar(-1), std::out_of_range);
}

// Chests are searched in list order, so of the free chests 2 and 3 the first wins. With no daily
// chest listed the call throws and does not return null.
TEST(ConfigDatabase, FindsTheFirstFreeAndDailyChest) {
    auto database = Database(R"({"chests": [{"id": ")" + Id(1) + R"("}, {"id": ")" + Id(2) + R"("}, {"id": ")" + Id(3) + R"("}]})");
    FakeConfigLoader loader;
    loader.SetFile("ChestConfig",
                   R"({")" + Id(1) + R"(": {"type": "Cycle"}, ")" + Id(2) + R"(": {"type": "Free"}, ")" + Id(3) + R"(": {"type": "Free"}})",
                   "h");
    database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
    EXPECT_EQ(database->GetFreeChestData()->GetUniqueId().ToString(), Id(2));
    EXPECT_THROW(database->GetDailyChest(), InvalidOperationException);
}

// The export keeps the list order, 2 before 1, and writes no spaces. An empty list still writes a
// file, holding an empty array.
TEST(ConfigDatabase, ExportsTheAuthoredIdsInListOrder) {
    TempFolder folder;
    const auto database = Database(R"({"tracks": [{"id": ")" + Id(2) + R"("}, {"id": ")" + Id(1) + R"("}]})");
    database->ExportTracksJson(folder.Path());
    database->ExportFlagsJson(folder.Path());
    std::stringstream tracks, flags;
    tracks << std::ifstream(folder.Path() / "Tracks.json").rdbuf();
    flags << std::ifstream(folder.Path() / "flag_ids.json").rdbuf();
    EXPECT_EQ(tracks.str(), "[\"" + Id(2) + "\",\"" + Id(1) + "\"]");
    EXPECT_EQ(flags.str(), "[]");
}

TEST(ConfigDatabase, NamesTheBuiltInFilesAndTheirHashes) {
    MetagameConfig::ResetInstance();
    const auto names = ConfigDatabase::ConfigFilesNames();
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "GameConfig");
    EXPECT_EQ(names.back(), "AbilityConfig");
    const auto hashes = Json::parse(ConfigDatabase::ConfigHashesJson());
    // The keys must keep the order of the file names; sorted by name, AbilityConfig would come
    // first.
    EXPECT_EQ(hashes.begin().key(), "GameConfig");
    EXPECT_EQ(hashes.size(), 14u);
    // The text must be compact, so even one space fails.
    EXPECT_EQ(ConfigDatabase::ConfigHashesJson().find(' '), std::string::npos);
}

}  // namespace
}  // namespace torvane
