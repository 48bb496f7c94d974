#include "config/database/ConfigDatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/TextHash.h"
#include "config/files/MetagameConfig.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "support/FakeConfigLoader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using platform::engine::Random;
using testing::FakeConfigLoader;
using testing::LogCapture;
using testing::TempFolder;

std::shared_ptr<ConfigDatabase> BuiltInDatabase() { return ConfigDatabase::LoadFromResources("ConfigDatabase.json"); }

std::shared_ptr<ConfigDatabase> Database(const std::string& manifest) {
    auto database = std::make_shared<ConfigDatabase>();
    ReadJsonText(manifest, *database);
    database->Loaded();
    return database;
}

std::string Id(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

TEST(ConfigDatabase, LoadLocalInjectsEveryBuiltInFileBeforeItReturns) {
    MetagameConfig::ResetInstance();
    LogCapture log;
    auto database = BuiltInDatabase();
    auto load = database->LoadLocal();
    ASSERT_TRUE(load.IsCompletedSuccessfully());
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

    std::int32_t version = 17;
    for (const auto& entry : MetagameConfig::Instance()->AllCalibrations()) version ^= TextHash(entry.ConfigHash());
    EXPECT_EQ(database->ConfigVersion(), version);
}

TEST(ConfigDatabase, EveryUpgradeLevelNamesItsOwnerAfterLoading) {
    auto database = BuiltInDatabase();
    ASSERT_TRUE(database->LoadLocal().IsCompletedSuccessfully());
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
    auto load = database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
    EXPECT_EQ(loader.Requests(),
              (std::vector<std::string>{"GameConfig", "InputConfig", "AssistConfigData", "CarConfig", "CarEngineConfig", "CarIntakeConfig",
                                        "CarBrakingSystemConfig", "CarGearboxConfig", "CarSteeringSystemConfig", "CarSuspensionConfig",
                                        "TourConfig", "ChestConfig", "PackConfig", "AbilityConfig"}));
    EXPECT_TRUE(load.IsFaulted());
    EXPECT_EQ(database->ConfigVersion(), 0);
}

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
    EXPECT_THROW(Database(R"({"flags": [{"uniqueId": ")" + Id(1) + R"("}, {"uniqueId": ")" + Id(1) + R"("}]})"), ArgumentException);
    EXPECT_THROW(Database(R"({"tracks": [null]})"), NullReferenceException);
}

TEST(ConfigDatabase, GetFlagFallsBackToTheFirstDefaultFlag) {
    const auto database = Database(R"({"flags": [{"uniqueId": ")" + Id(1) + R"(", "isDefault": false}, {"uniqueId": ")" + Id(2) +
                                   R"(", "isDefault": true}, {"uniqueId": ")" + Id(3) + R"(", "isDefault": true}]})");
    EXPECT_EQ(database->GetFlag(UniqueId::Parse(Id(1)))->GetUniqueId().ToString(), Id(1));
    EXPECT_EQ(database->GetFlag(UniqueId::Parse(Id(3)))->GetUniqueId().ToString(), Id(3));
    EXPECT_EQ(database->GetFlag(UniqueId::Parse(Id(7)))->GetUniqueId().ToString(), Id(2));
    const auto withoutDefault = Database(R"({"flags": [{"uniqueId": ")" + Id(1) + R"("}]})");
    EXPECT_EQ(withoutDefault->GetFlag(UniqueId::Parse(Id(7))), nullptr);
}

TEST(ConfigDatabase, RandomPicksAreSeededAndFailOnEmptyLists) {
    const auto database = Database(R"({"profileImages": [{"uniqueId": ")" + Id(1) + R"("}, {"uniqueId": ")" + Id(2) +
                                   R"("}], "flags": [{"uniqueId": ")" + Id(5) + R"("}]})");
    auto draw = [&] {
        std::vector<std::string> ids;
        for (int i = 0; i < 20; ++i) ids.push_back(database->GetProfileImage(UniqueId::Parse(Id(9)))->GetUniqueId().ToString());
        return ids;
    };
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    EXPECT_NE(std::count(first.begin(), first.end(), Id(1)), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), Id(2)), 0);
    EXPECT_EQ(database->GetProfileImage(UniqueId::Parse(Id(2)))->GetUniqueId().ToString(), Id(2));
    EXPECT_EQ(database->RandomFlag()->GetUniqueId().ToString(), Id(5));
    EXPECT_THROW(database->RandomCar(), std::out_of_range);
}

TEST(ConfigDatabase, RandomCarOfATourPicksOnlyUnlockedCars) {
    auto database = Database(R"({"cars": [{"id": ")" + Id(1) + R"("}, {"id": ")" + Id(2) + R"("}, {"id": ")" + Id(3) + R"("}]})");
    FakeConfigLoader loader;
    loader.SetFile("CarConfig", R"({")" + Id(1) + R"(": {"unlockedTour": 0}, ")" + Id(2) + R"(": {"unlockedTour": 2}})", "h");
    database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
    Random::InitState(7);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(database->RandomCar(1)->GetUniqueId().ToString(), Id(1));
        const auto id = database->RandomCar(2)->GetUniqueId().ToString();
        EXPECT_TRUE(id == Id(1) || id == Id(2)) << id;
    }
    EXPECT_THROW(database->RandomCar(-1), std::out_of_range);
}

TEST(ConfigDatabase, FindsTheFirstFreeAndDailyChest) {
    auto database = Database(R"({"chests": [{"id": ")" + Id(1) + R"("}, {"id": ")" + Id(2) + R"("}, {"id": ")" + Id(3) + R"("}]})");
    FakeConfigLoader loader;
    loader.SetFile("ChestConfig", R"({")" + Id(1) + R"(": {"type": "Cycle"}, ")" + Id(2) + R"(": {"type": "Free"}, ")" + Id(3) +
                                      R"(": {"type": "Free"}})", "h");
    database->InjectMetagame(std::shared_ptr<IConfigLoader>(&loader, [](IConfigLoader*) {}));
    EXPECT_EQ(database->GetFreeChestData()->GetUniqueId().ToString(), Id(2));
    EXPECT_THROW(database->GetDailyChest(), InvalidOperationException);
}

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
    EXPECT_EQ(hashes.begin().key(), "GameConfig");
    EXPECT_EQ(hashes.size(), 14u);
    EXPECT_EQ(ConfigDatabase::ConfigHashesJson().find(' '), std::string::npos);
}

}  // namespace
}  // namespace torvane
