/*
 * Completes the game's configuration records in two stages. Loaded() indexes the authored lists by
 * id; Load or LoadLocal then chooses a loader, and InjectMetagame adds the lists to an Injector
 * that brings each record the config of its type. Once the configs are in, cars and parts are
 * checked for having one and the upgrade levels are told their owner. Lookups that test a config,
 * such as the chest getters and the pick by tour, find nothing until that second stage is done.
 */
#include "config/database/ConfigDatabase.h"

#include <fstream>

#include "config/database/ConfigDatabaseJson.h"
#include "config/files/BuiltInOnlyConfigLoader.h"
#include "config/files/CurlContentDownloader.h"
#include "config/files/MetagameConfig.h"
#include "config/files/MetagameConfigJson.h"
#include "config/files/MostRecentConfigLoader.h"
#include "config/loading/ConfigLoadError.h"
#include "config/loading/Injector.h"
#include "config/loading/ResourceLoadableJson.h"
#include "foundation/core/Exceptions.h"
#include "platform/engine/services/Random.h"

namespace torvane {

// Instantiated here, where the JSON maps of the database are included.
template class ResourceLoadable<ConfigDatabase>;

namespace {

// A duplicate id or an empty entry is an authoring error, named by list and position.
template <typename T>
void BuildTable(IdTable<T>& table, const std::vector<std::shared_ptr<T>>& list, const char* listName, const char* idField) {
    // Clearing first lets Loaded() run again without the old entries counting as duplicates.
    table.Clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string record = std::string(listName) + "[" + std::to_string(i) + "]";
        // Tested before GetUniqueId is called; it also means that every entry before i is known
        // not to be null, which the search below relies on.
        if (!list[i]) throw ConfigLoadError({}, record, {}, "the entry is empty");
        const UniqueId id = list[i]->GetUniqueId();
        if (table.ContainsKey(id)) {
            // The id is already in the table, so some entry before i has it and the search needs
            // no bound. If tracks[1] and tracks[4] share an id, the error is reported for
            // tracks[4] and points back to tracks[1].
            std::size_t first = 0;
            while (list[first]->GetUniqueId() != id) ++first;
            throw ConfigLoadError({}, record, idField,
                                  "the id " + id.ToString() + " is already used by " + listName + "[" + std::to_string(first) + "]");
        }
        table.Add(id, list[i]);
    }
}

// Draws from [0, n); with n = 0 the draw is 0, which no list holds.
template <typename T>
std::shared_ptr<T> Pick(const std::vector<std::shared_ptr<T>>& list) {
    const int index = platform::engine::Random::Range(0, static_cast<int>(list.size()));
    // For an empty list the index 0 is not less than the size 0, so the caller gets an exception
    // and not a null record.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    }
    return list[static_cast<std::size_t>(index)];
}

// Copies the owning record's id and the map key into each upgrade level. Records without a config,
// parts without levels and null levels are skipped.
template <typename T>
void CompleteLevels(const std::vector<std::shared_ptr<T>>& records) {
    for (const auto& record : records) {
        if (!record->Config()) continue;
        for (const auto& [part, upgrades] : record->Config()->PartUpgrades()) {
            if (!upgrades.GetLevels()) continue;
            for (const auto& level : *upgrades.GetLevels()) {
                if (!level) continue;
                // The id is that of the record being walked, whatever its kind: for an entry of
                // _carEngines it is the engine's id, not a car's.
                level->SetCarId(record->GetUniqueId());
                level->SetPart(part);
            }
        }
    }
}

// A car or part without its config would race with every stat 0.
template <typename TConfig, typename T>
void RequireConfigs(const std::vector<std::shared_ptr<T>>& records) {
    // Stops at the first record without a config. The error gives the config type's file name with
    // the record's id and title key, so the missing entry can be found in the data.
    for (const auto& record : records) {
        if (record->Config()) continue;
        throw ConfigLoadError(Injector::FileName<TConfig>(), record->GetUniqueId().ToString() + " (" + record->TitleKey() + ")", {},
                              "the file has no entry for this record of ConfigDatabase.json");
    }
}

// Chests without a config are passed over, so before injection this throws even when the table is
// full. If several chests have the type, the table's iteration order decides.
std::shared_ptr<ChestData> FirstChestOfType(const IdTable<ChestData>& chests, ChestData::ChestType type) {
    for (const auto& [id, chest] : chests) {
        if (chest->Config() && chest->Config()->Type() == type) return chest;
    }
    throw InvalidOperationException("Sequence contains no matching element");
}

}  // namespace

// The game, input and assist objects exist from the start because InjectMetagame passes them to
// the injector as receivers.
ConfigDatabase::ConfigDatabase()
    : _rubberBand(std::make_shared<RubberBand>()),
      _gameData(std::make_shared<GameData>()),
      _inputConfig(std::make_shared<InputConfig>()),
      _assistConfig(std::make_shared<AssistConfig>()) {}

// An exception from one table leaves the later ones as they were, so the database is usable only
// after this has returned.
void ConfigDatabase::Loaded() {
    BuildTable(_carsTable, _cars, "cars", "id");
    BuildTable(_carEnginesTable, _carEngines, "carEngines", "id");
    BuildTable(_carIntakesTable, _carIntakes, "carIntakes", "id");
    BuildTable(_carBrakingSystemsTable, _carBrakingSystems, "carBrakingSystems", "id");
    BuildTable(_carGearboxesTable, _carGerboxes, "carGerboxes", "id");
    BuildTable(_carSteeringSystemsTable, _carSteeringSystems, "carSteeringSystems", "id");
    BuildTable(_carSuspensionsTable, _carSuspensions, "carSuspensions", "id");
    BuildTable(_tracksTable, _tracks, "tracks", "id");
    BuildTable(_toursTable, _tours, "tours", "id");
    BuildTable(_flagsTable, _flags, "flags", "uniqueId");
    BuildTable(_profileImagesTable, _profileImages, "profileImages", "uniqueId");
    BuildTable(_chestsTable, _chests, "chests", "id");
    BuildTable(_packsTable, _packs, "packs", "id");
    BuildTable(_abilitiesTable, _abilities, "abilities", "id");
    // Needs no null check, since building the car table has already rejected empty entries.
    for (const auto& car : _cars) {
        car->ApplyAuthoredDefaults();
        car->DropRepeatedSurfaces();
    }
    // Puts the default back if the pointer is null by now.
    if (!_rubberBand) _rubberBand = std::make_shared<RubberBand>();
}

// The random picks draw from the authored lists, not the tables, and throw when the list is empty.
std::shared_ptr<CarData> ConfigDatabase::RandomCar() const { return Pick(_cars); }
std::shared_ptr<CarEngineData> ConfigDatabase::RandomEngine() const { return Pick(_carEngines); }
std::shared_ptr<CarIntakeData> ConfigDatabase::RandomIntake() const { return Pick(_carIntakes); }
std::shared_ptr<CarBrakingSystemData> ConfigDatabase::RandomBrakingSystem() const { return Pick(_carBrakingSystems); }
std::shared_ptr<CarGearboxData> ConfigDatabase::RandomGearbox() const { return Pick(_carGerboxes); }
std::shared_ptr<CarSteeringSystemData> ConfigDatabase::RandomSteeringSystem() const { return Pick(_carSteeringSystems); }
std::shared_ptr<CarSuspensionData> ConfigDatabase::RandomSuspension() const { return Pick(_carSuspensions); }
std::shared_ptr<FlagData> ConfigDatabase::RandomFlag() const { return Pick(_flags); }
std::shared_ptr<ProfileImageData> ConfigDatabase::RandomProfileImage() const { return Pick(_profileImages); }

// Only cars with a config can be drawn, and the limit is inclusive: tour 3 admits cars unlocked at
// 1, 2 or 3 but not at 4. If no car qualifies, Pick throws.
std::shared_ptr<CarData> ConfigDatabase::RandomCar(std::int32_t tour) const {
    std::vector<std::shared_ptr<CarData>> unlocked;
    for (const auto& car : _cars) {
        if (car->Config() && car->Config()->UnlockedTour() <= tour) unlocked.push_back(car);
    }
    return Pick(unlocked);
}

// An unknown id falls back to the first flag marked as default, in list order. The result is null
// if there is none, so callers must allow for that.
std::shared_ptr<FlagData> ConfigDatabase::GetFlag(const UniqueId& flagId) const {
    if (auto flag = _flagsTable.Find(flagId)) return flag;
    for (const auto& flag : _flags) {
        if (flag->IsDefault()) return flag;
    }
    return nullptr;
}

// An unknown id gets a random image, so repeated calls with it can give different ones. With no
// images at all this throws.
std::shared_ptr<ProfileImageData> ConfigDatabase::GetProfileImage(const UniqueId& profileImageId) const {
    if (auto image = _profileImagesTable.Find(profileImageId)) return image;
    return RandomProfileImage();
}

std::shared_ptr<ChestData> ConfigDatabase::GetFreeChestData() const { return FirstChestOfType(_chestsTable, ChestData::ChestType::Free); }
std::shared_ptr<ChestData> ConfigDatabase::GetDailyChest() const { return FirstChestOfType(_chestsTable, ChestData::ChestType::Daily); }

// Replaces the file with one compact JSON array of id strings. The folder must exist, since
// opening a stream does not create it.
void ConfigDatabase::WriteIds(const std::filesystem::path& file, const std::vector<UniqueId>& ids) const {
    Json array = Json::array();
    for (const auto& id : ids) array.push_back(id.ToString());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << array.dump();
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and writing.
    if (!stream) throw std::runtime_error("Could not write " + file.string());
}

void ConfigDatabase::ExportFlagsJson(const std::filesystem::path& folder) const {
    std::vector<UniqueId> ids;
    for (const auto& flag : _flags) ids.push_back(flag->GetUniqueId());
    WriteIds(folder / "flag_ids.json", ids);
}

void ConfigDatabase::ExportProfileImagesJson(const std::filesystem::path& folder) const {
    std::vector<UniqueId> ids;
    for (const auto& image : _profileImages) ids.push_back(image->GetUniqueId());
    WriteIds(folder / "profile_image_ids.json", ids);
}

void ConfigDatabase::ExportTracksJson(const std::filesystem::path& folder) const {
    std::vector<UniqueId> ids;
    for (const auto& track : _tracks) ids.push_back(track->Id());
    WriteIds(folder / "Tracks.json", ids);
}

// Runs the same injection as LoadLocal, but with a loader that is also given the server's hashes
// and a downloader.
Task<void> ConfigDatabase::Load(std::map<std::string, std::string> serverHashes) {
    return InjectMetagame(std::make_shared<MostRecentConfigLoader>(MetagameConfig::Instance(), std::move(serverHashes),
                                                                   std::make_shared<CurlContentDownloader>()));
}

// Failures while injecting or checking come back as null with the text in error. LoadFromResources
// is called outside the try block, so an exception from it goes to the caller.
std::shared_ptr<ConfigDatabase> ConfigDatabase::LoadBuiltIn(std::string& error) {
    auto config = LoadFromResources("ConfigDatabase.json");
    try {
        const auto loaded = config->LoadLocal();
        // Nothing here waits for the task, so one that is still pending counts as a failure.
        if (!loaded.IsCompleted()) throw InvalidOperationException("the built-in files did not load at once");
        // The task is not awaited, so its stored exception has to be rethrown by hand to reach the
        // catch below.
        if (loaded.IsFaulted()) std::rethrow_exception(loaded.Exception());
        // InjectMetagame does not require a game config, so its absence is caught here.
        if (!config->GetGameData()->Config()) throw ConfigLoadError("ConfigDatabase.json", {}, {}, "has no game configuration");
        // An empty car list passes both BuildTable and RequireConfigs, which then have nothing to
        // loop over.
        if (config->Cars().Count() == 0) throw ConfigLoadError("ConfigDatabase.json", {}, {}, "lists no cars");
        return config;
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

Task<void> ConfigDatabase::LoadLocal() { return InjectMetagame(std::make_shared<BuiltInOnlyConfigLoader>(MetagameConfig::Instance())); }

// This is a coroutine. Taking the loader by value keeps it alive in the coroutine's frame while
// the injector, built from a reference to it, is in use. The frame holds only a pointer to the
// database, which must therefore outlive the task.
Task<void> ConfigDatabase::InjectMetagame(std::shared_ptr<IConfigLoader> loader) {
    Injector injector(*loader);
    injector.Add<GameData::GameConfig>(_gameData);
    injector.Add<InputConfig>(_inputConfig);
    injector.Add<AssistConfigData>(_assistConfig);
    injector.Add<CarConfig>(_cars);
    injector.Add<CarEngineConfig>(_carEngines);
    injector.Add<CarIntakeConfig>(_carIntakes);
    injector.Add<CarBrakingSystemConfig>(_carBrakingSystems);
    injector.Add<CarGearboxConfig>(_carGerboxes);
    injector.Add<CarSteeringSystemConfig>(_carSteeringSystems);
    injector.Add<CarSuspensionConfig>(_carSuspensions);
    injector.Add<TourData::TourConfig>(_tours);
    injector.Add<ChestData::ChestConfig>(_chests);
    injector.Add<StorePackData::PackConfig>(_packs);
    injector.Add<AbilityData::AbilityConfig>(_abilities);
    // Every receiver has to be added before this wait; the steps after it count on the configs
    // having been delivered.
    const std::int32_t version = co_await injector.WaitForCompletion();
    // Only cars and the six part kinds must have a config. A tour, chest, pack or ability without
    // one passes, so code that uses those has to test Config() itself.
    RequireConfigs<CarConfig>(_cars);
    RequireConfigs<CarEngineConfig>(_carEngines);
    RequireConfigs<CarIntakeConfig>(_carIntakes);
    RequireConfigs<CarBrakingSystemConfig>(_carBrakingSystems);
    RequireConfigs<CarGearboxConfig>(_carGerboxes);
    RequireConfigs<CarSteeringSystemConfig>(_carSteeringSystems);
    RequireConfigs<CarSuspensionConfig>(_carSuspensions);
    // Set after the checks, so a load that throws above leaves the previous version number in
    // place.
    _configVersion = version;
    CompleteUpgradeLevels();
}

// Can be const because it changes only the levels reached through the records, not the database's
// own members. It has to run after injection, as records without a config are skipped silently.
void ConfigDatabase::CompleteUpgradeLevels() const {
    CompleteLevels(_cars);
    CompleteLevels(_carEngines);
    CompleteLevels(_carIntakes);
    CompleteLevels(_carBrakingSystems);
    CompleteLevels(_carGerboxes);
    CompleteLevels(_carSuspensions);
    CompleteLevels(_carSteeringSystems);
}

std::vector<std::string> ConfigDatabase::ConfigFilesNames() { return ConfigFilesNames(*MetagameConfig::Instance()); }

// Gives one name per calibration in the order of AllCalibrations(); an entry without a local file
// name adds an empty string, so positions still correspond.
std::vector<std::string> ConfigDatabase::ConfigFilesNames(const MetagameConfig& metagameConfig) {
    std::vector<std::string> names;
    for (const auto& entry : metagameConfig.AllCalibrations()) {
        const auto file = entry.LocalConfigFile();
        names.push_back(file.name.value_or(std::string()));
    }
    return names;
}

std::string ConfigDatabase::ConfigHashesJson() { return ConfigHashesJson(*MetagameConfig::Instance()); }

// Builds one JSON object from local file name to hash. Assigning by key means that entries with
// the same name share one member, which keeps the hash of the last.
std::string ConfigDatabase::ConfigHashesJson(const MetagameConfig& metagameConfig) {
    Json hashes = Json::object();
    for (const auto& entry : metagameConfig.AllCalibrations()) {
        hashes[entry.LocalConfigFile().name.value_or(std::string())] = entry.ConfigHash();
    }
    return hashes.dump();
}

}  // namespace torvane
