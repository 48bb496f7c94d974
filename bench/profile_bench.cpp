/*
 * Measures two metagame operations: building a player's profile from a large login answer, and
 * buying from the store while many orders are open. For the first, the data folder is copied and
 * enlarged on disk, loaded as the configuration, and then used to write an answer whose item ids
 * come from that same configuration. The second runs on the source tree's data with a profile
 * built by the same answer writer. Both depend on process-wide settings, namely the data folder,
 * the preference file and the log sink, so these are set before use, and the last two are put back
 * at the end.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/cars/CarDataJson.h"
#include "config/cars/CarPartsJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/files/MetagameConfig.h"
#include "config/files/MetagameConfigJson.h"
#include "config/json/JsonMapping.h"
#include "config/rewards/ProfileRewards.h"
#include "config/rewards/ProfileRewardsJson.h"
#include "config/store/BuyableInfo.h"
#include "config/store/BuyableInfoJson.h"
#include "config/store/IBuyable.h"
#include "metagame/profile/IProfileAnalytics.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/store/Store.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"

namespace {

using namespace torvane;
using ordered = nlohmann::ordered_json;

// This is the size each shorter list is brought up to, originals included, not the number of
// copies added.
constexpr int CopiesPerKind = 40;

struct Kind {
    const char* list;
    const char* file;
    const char* answer;
    const char* deckSlot;
};
constexpr Kind Kinds[] = {
    {"cars", "CarConfig", "Cars", "Car"},
    {"carEngines", "CarEngineConfig", "Engines", "Engine"},
    {"carIntakes", "CarIntakeConfig", "Intakes", "Intake"},
    {"carBrakingSystems", "CarBrakingSystemConfig", "BrakingSystems", "BrakingSystem"},
    {"carGerboxes", "CarGearboxConfig", "Gearboxes", "Gearbox"},
    {"carSteeringSystems", "CarSteeringSystemConfig", "SteeringSystems", "SteeringSystem"},
    {"carSuspensions", "CarSuspensionConfig", "Suspensions", "Suspension"},
};

ordered ReadJson(const std::filesystem::path& file) { return ordered::parse(std::ifstream(file)); }
// The temporary stream is closed at the end of the statement, so the file is complete before
// anything reads it again.
void WriteJson(const std::filesystem::path& file, const ordered& json) { std::ofstream(file) << json.dump(); }

// The shipped content with every car and part record copied under new ids, CopiesPerKind of
// each kind: a configuration of a few hundred items.
std::filesystem::path LargeDataFolder() {
    // The process id keeps simultaneous runs apart. Leftovers under the same name are removed
    // first, because the recursive copy reports an error for files that already exist.
    const auto folder = std::filesystem::temp_directory_path() / ("torvane-profile-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(std::filesystem::path(TORVANE_SOURCE_DIR) / "data", folder, std::filesystem::copy_options::recursive);
    ordered database = ReadJson(folder / "ConfigDatabase.json");
    for (const Kind& kind : Kinds) {
        const auto configFile = folder / "Metagame" / (std::string(kind.file) + ".json");
        ordered configs = ReadJson(configFile);
        ordered& records = database[kind.list];
        // Copied by value because records grows inside the loop; pushing into the array being
        // iterated would invalidate its iterators.
        const ordered original = records;
        // With 12 originals the list grows to 24 and 36, and the third pass stops after four
        // clones at 40. A list needs at least one record to start with, as cloning is the only
        // thing that makes it grow.
        for (int copy = 1; records.size() < static_cast<std::size_t>(CopiesPerKind); ++copy) {
            for (const auto& record : original) {
                if (records.size() >= static_cast<std::size_t>(CopiesPerKind)) break;
                ordered clone = record;
                const std::string id = UniqueId::Generate().ToString();
                clone["id"] = id;
                // The id joins a database record to its entry in the kind's own file, so the
                // clone's entry is stored there under the same new id.
                configs[id] = configs[record["id"].get<std::string>()];
                records.push_back(clone);
            }
        }
        WriteJson(configFile, configs);
    }
    // Written once after the loop, as this one object gathers the changes to the seven lists.
    WriteJson(folder / "ConfigDatabase.json", database);
    return folder;
}

std::shared_ptr<ConfigDatabase> LoadConfig(const std::filesystem::path& folder) {
    // Comes before the loading, which names its file without a folder.
    platform::engine::Resources::SetDataFolder(folder);
    MetagameConfig::ResetInstance();
    auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    config->LoadLocal();
    return config;
}

// Every configured item listed, ten decks, full chest slots, pending chests, best times and
// trophies.
std::string LargeLoginAnswer(const ConfigDatabase& config) {
    ordered profile = {{"Name", "Bench"},
                       {"AccessToken", UniqueId::Generate().ToString()},
                       {"PublicId", UniqueId::Generate().ToString()},
                       {"SoftCurrency", 123456},
                       {"HardCurrency", 789},
                       {"ProfileImageId", config.ProfileImages().begin()->first.ToString()},
                       {"Metadata", {{"ReceivedChests", 57}}}};
    // Works for tables of different record types because it uses only their ids. As these come
    // from the loaded configuration, the answer lists items that exist in it.
    const auto list = [](const auto& table) {
        ordered entries = ordered::array();
        for (const auto& [id, record] : table) {
            entries.push_back({{"itemId", id.ToString()},
                               {"quantity", 17},
                               {"metadata", {{"isEquipped", false}, {"isOwned", true}, {"isNew", false}, {"parts", {{"master", 3}}}}}});
        }
        return entries;
    };
    profile["Cars"] = list(config.Cars());
    profile["Engines"] = list(config.CarEngines());
    profile["Intakes"] = list(config.CarIntakes());
    profile["BrakingSystems"] = list(config.CarBrakingSystems());
    profile["Gearboxes"] = list(config.CarGearboxes());
    profile["SteeringSystems"] = list(config.CarSteeringSystems());
    profile["Suspensions"] = list(config.CarSuspensions());
    // The modulo wraps round in small tables: with 4 entries, n = 9 picks key 1. The table must
    // not be empty.
    const auto pick = [](const auto& table, int n) { return table.Keys()[static_cast<std::size_t>(n) % table.Count()].ToString(); };
    ordered decks = ordered::array();
    for (int n = 0; n < 10; ++n) {
        decks.push_back({{"Car", {{"Id", pick(config.Cars(), n)}}},
                         {"Engine", {{"Id", pick(config.CarEngines(), n)}}},
                         {"BrakingSystem", {{"Id", pick(config.CarBrakingSystems(), n)}}},
                         {"Intake", {{"Id", pick(config.CarIntakes(), n)}}},
                         {"Gearbox", {{"Id", pick(config.CarGearboxes(), n)}}},
                         {"SteeringSystem", {{"Id", pick(config.CarSteeringSystems(), n)}}},
                         {"Suspension", {{"Id", pick(config.CarSuspensions(), n)}}}});
    }
    profile["Decks"] = decks;
    const auto& chestInfo = config.GetGameData()->Config()->Chest();
    ordered slots = ordered::array();
    for (int slot = 0; slot < chestInfo.NumberOfSlots(); ++slot) {
        // Chests repeat in the same way when there are more slots than cycle entries: with 3
        // entries, slot 3 gets the first one again.
        slots.push_back({{"id", chestInfo.ChestCycle()[static_cast<std::size_t>(slot) % chestInfo.ChestCycle().size()].ToString()},
                         {"tour", 1},
                         {"lockedUntil", "2026-03-01T12:00:00.0000000Z"},
                         {"avaiableAdAccelerations", 2}});
    }
    ordered pending = ordered::array();
    for (int n = 0; n < 20; ++n) pending.push_back({{"id", chestInfo.ChestCycle().front().ToString()}});
    profile["ChestSlots"] = {{"dailyChest", {{"id", chestInfo.DailyChest().ToString()}, {"unlockPoints", 40}}},
                             {"freeChest", {{"id", chestInfo.FreeChest().ToString()}, {"lockedUntil", "2026-03-01T12:00:00.0000000Z"}}},
                             {"chests", slots},
                             {"pendingChests", pending}};
    ordered trophies = ordered::object();
    for (const auto& [id, tour] : config.Tours()) trophies[id.ToString()] = 120;
    profile["TourTrophies"] = trophies;
    ordered times = ordered::object();
    for (const auto& [id, track] : config.Tracks()) times[id.ToString()] = 51.25;
    profile["BestTimes"] = times;
    return ordered{{"Code", "200"}, {"Msg", ""}, {"Profile", profile}}.dump();
}

// Silences logging for its lifetime, then puts the earlier sink back. The benchmarks declare it
// first, so it is destroyed last and the destructors of their other locals are still covered.
class QuietLog {
public:
    QuietLog() : _previous(platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {})) {}
    ~QuietLog() { platform::engine::Debug::SetSink(_previous); }

private:
    platform::engine::LogSink _previous;
};

// A buyable of the bench: soft-priced, with or without a delivery time, granting soft currency.
class BenchPack final : public Store::IBuyable {
public:
    // The price of 1 and the reward of 1 cancel out, so a purchase that has been claimed leaves
    // the balance as it was.
    explicit BenchPack(std::optional<int> deliverySeconds)
        : _id(UniqueId::Generate()),
          _info(1, std::nullopt, std::nullopt, deliverySeconds, std::nullopt),
          _reward(std::make_shared<CurrencyReward>(1, 0)) {}
    UniqueId GetUniqueId() const override { return _id; }
    std::vector<std::shared_ptr<Store::IReward>> Rewards() const override { return {_reward}; }
    const Store::BuyableInfo& BuyInfo() const override { return _info; }

private:
    UniqueId _id;
    Store::BuyableInfo _info;
    std::shared_ptr<Store::IReward> _reward;
};

}  // namespace

// A login on a configuration of 280 items: the answer's text parsed into its record, then the
// whole profile built from it (inventory, ten decks with their power, chests, tutorial).
static void BM_ProfileFromLargeLoginAnswer(benchmark::State& state) {
    QuietLog quiet;
    const auto folder = LargeDataFolder();
    const auto config = LoadConfig(folder);
    // Built outside the loop, so its cost stays out of the measured time.
    const std::string text = LargeLoginAnswer(*config);
    platform::engine::PreferenceStore::UseFile(folder / "prefs.json");
    auto analytics = std::make_shared<NullProfileAnalytics>();
    for (auto _ : state) {
        PrivateProfile profile(ReadJsonText<ProfileResponse>(text), analytics, config);
        benchmark::DoNotOptimize(profile.Decks().back()->Power());
    }
    // Counting the cars and multiplying by 7 works because LargeDataFolder fills the seven lists
    // to the same size: 40 * 7 = 280.
    state.counters["items"] = static_cast<double>(config->Cars().Count() * 7);
    state.counters["answerBytes"] = static_cast<double>(text.size());
    // The preference file lies inside the folder, so the store is reset before the folder is
    // deleted.
    platform::engine::PreferenceStore::Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProfileFromLargeLoginAnswer)->Unit(benchmark::kMillisecond);

// One frame of a player with 1000 orders waiting for delivery: a purchase that is paid,
// delivered and claimed at once, then the frame's update of every order.
static void BM_BuyAndUpdateOrdersWith1000OpenOrders(benchmark::State& state) {
    QuietLog quiet;
    // The source tree's data is read in place here, so the preference file below goes to the
    // temporary directory instead.
    platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    MetagameConfig::ResetInstance();
    auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    config->LoadLocal();
    const auto prefs = std::filesystem::temp_directory_path() / ("torvane-store-bench-" + std::to_string(::getpid()) + ".json");
    platform::engine::PreferenceStore::UseFile(prefs);
    PrivateProfile profile(ReadJsonText<ProfileResponse>(LargeLoginAnswer(*config)), std::make_shared<NullProfileAnalytics>(), config);
    // Funds the 1000 waiting orders and the purchases made in the loop.
    profile.ApplyReward(CurrencyReward(1'000'000'000, 0));
    Store::Store store(profile);
    std::vector<std::shared_ptr<BenchPack>> waiting;
    for (int n = 0; n < 1000; ++n) {
        // 100 days are 8,640,000 seconds, far beyond the length of a run, so these orders stay
        // open and UpdateOrders has them to go through on each call.
        waiting.push_back(std::make_shared<BenchPack>(100 * 24 * 3600));
        store.Buy(waiting.back(), Store::Currency::Soft);
    }
    const auto pack = std::make_shared<BenchPack>(std::nullopt);
    for (auto _ : state) {
        auto result = store.Buy(pack, Store::Currency::Soft);
        store.UpdateOrders();
        benchmark::DoNotOptimize(result.Result().first);
    }
    // A count of 1000 means the loop's own purchases have left the list once claimed; a larger one
    // would show them piling up and weighing on later iterations.
    state.counters["openOrders"] = static_cast<double>(profile.Orders().Count());
    platform::engine::PreferenceStore::Reset();
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_BuyAndUpdateOrdersWith1000OpenOrders)->Unit(benchmark::kMicrosecond);
