#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/IdTable.h"
#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "config/chests/ChestData.h"
#include "config/chests/StorePackData.h"
#include "config/driving/AbilityData.h"
#include "config/driving/AssistConfig.h"
#include "config/driving/InputConfig.h"
#include "config/game/GameData.h"
#include "config/game/RubberBand.h"
#include "config/items/FlagData.h"
#include "config/items/ProfileImageData.h"
#include "config/loading/IConfigLoader.h"
#include "config/loading/ResourceLoadable.h"
#include "config/tours/TourData.h"
#include "config/tours/TrackData.h"
#include "foundation/tasks/Task.h"

namespace torvane {

class Injector;

class MetagameConfig;

// Where client and dedicated server find the game's content. The authored records come from
// the built-in asset "ConfigDatabase"; loading then injects the configuration files' tuning
// into those very records, so the id tables, built once, always see the injected values.
// Main thread only.
class ConfigDatabase final : public ResourceLoadable<ConfigDatabase> {
public:
    static constexpr std::string_view FullTypeName = "ConfigDatabase";

    ConfigDatabase();

    // Builds the fourteen id tables from the authored lists, in list order. A duplicate id or
    // an empty entry is an authoring error.
    void Loaded() override;

    const std::shared_ptr<GameData>& GetGameData() const { return _gameData; }
    const std::shared_ptr<InputConfig>& GetInputConfig() const { return _inputConfig; }
    const std::shared_ptr<AssistConfig>& GetAssistConfig() const { return _assistConfig; }
    const IdTable<CarData>& Cars() const { return _carsTable; }
    const IdTable<CarEngineData>& CarEngines() const { return _carEnginesTable; }
    const IdTable<CarIntakeData>& CarIntakes() const { return _carIntakesTable; }
    const IdTable<CarBrakingSystemData>& CarBrakingSystems() const { return _carBrakingSystemsTable; }
    const IdTable<CarGearboxData>& CarGearboxes() const { return _carGearboxesTable; }
    const IdTable<CarSteeringSystemData>& CarSteeringSystems() const { return _carSteeringSystemsTable; }
    const IdTable<CarSuspensionData>& CarSuspensions() const { return _carSuspensionsTable; }
    const IdTable<TrackData>& Tracks() const { return _tracksTable; }
    const IdTable<TourData>& Tours() const { return _toursTable; }
    const IdTable<FlagData>& Flags() const { return _flagsTable; }
    const IdTable<ProfileImageData>& ProfileImages() const { return _profileImagesTable; }
    const IdTable<ChestData>& Chests() const { return _chestsTable; }
    const IdTable<StorePackData>& Packs() const { return _packsTable; }
    const IdTable<AbilityData>& Abilities() const { return _abilitiesTable; }
    const std::shared_ptr<TrackData>& TutorialTrack() const { return _tutorialTrack; }
    const std::shared_ptr<TrackData>& PlaygroundTrack() const { return _playgroundTrack; }
    const std::shared_ptr<RubberBand>& GetRubberBand() const { return _rubberBand; }
    std::int32_t ConfigVersion() const { return _configVersion; }

    // Uniform picks with the engine's shared generator; an empty list is an out-of-range error.
    std::shared_ptr<CarData> RandomCar() const;
    std::shared_ptr<CarEngineData> RandomEngine() const;
    std::shared_ptr<CarIntakeData> RandomIntake() const;
    std::shared_ptr<CarBrakingSystemData> RandomBrakingSystem() const;
    std::shared_ptr<CarGearboxData> RandomGearbox() const;
    std::shared_ptr<CarSteeringSystemData> RandomSteeringSystem() const;
    std::shared_ptr<CarSuspensionData> RandomSuspension() const;
    std::shared_ptr<FlagData> RandomFlag() const;
    std::shared_ptr<ProfileImageData> RandomProfileImage() const;
    // Among the cars the tour has unlocked (UnlockedTour <= tour); none unlocked is an
    // out-of-range error. A car without its config is never picked.
    std::shared_ptr<CarData> RandomCar(std::int32_t tour) const;

    // That flag, else the first default flag, else none.
    std::shared_ptr<FlagData> GetFlag(const UniqueId& flagId) const;
    // That image, else a fresh random one.
    std::shared_ptr<ProfileImageData> GetProfileImage(const UniqueId& profileImageId) const;
    // The first chest of that type in table order; none is an invalid-operation error.
    std::shared_ptr<ChestData> GetFreeChestData() const;
    std::shared_ptr<ChestData> GetDailyChest() const;

    // Authoring exports: a JSON array of the authored ids, written to "flag_ids.json",
    // "profile_image_ids.json" and "Tracks.json" in the folder (the working directory by default).
    void ExportFlagsJson(const std::filesystem::path& folder = {}) const;
    void ExportProfileImagesJson(const std::filesystem::path& folder = {}) const;
    void ExportTracksJson(const std::filesystem::path& folder = {}) const;

    // Injects the files named by the server's hashes (built-in, cached or downloaded).
    Task<void> Load(std::map<std::string, std::string> serverHashes);
    // Injects the built-in files only.
    Task<void> LoadLocal();
    // "ConfigDatabase.json" with the built-in files, as the programs without a server race on;
    // none, with the whole reason on error, when the files it names cannot be used. A missing
    // or unreadable "ConfigDatabase.json" throws its ConfigLoadError.
    static std::shared_ptr<ConfigDatabase> LoadBuiltIn(std::string& error);
    Task<void> InjectMetagame(std::shared_ptr<IConfigLoader> loader);

    // The built-in configuration files' names, in the asset's order.
    static std::vector<std::string> ConfigFilesNames();
    static std::vector<std::string> ConfigFilesNames(const MetagameConfig& metagameConfig);
    // {"<file name>":"<hash>",...} without white space, in the asset's order.
    static std::string ConfigHashesJson();
    static std::string ConfigHashesJson(const MetagameConfig& metagameConfig);

private:
    friend struct JsonMap<ConfigDatabase>;

    void AddCarConfigs(Injector& injector);
    void RequireCarConfigs() const;
    void CompleteUpgradeLevels() const;
    void WriteIds(const std::filesystem::path& file, const std::vector<UniqueId>& ids) const;

    std::vector<std::shared_ptr<CarData>> _cars;
    std::vector<std::shared_ptr<CarEngineData>> _carEngines;
    std::vector<std::shared_ptr<CarIntakeData>> _carIntakes;
    std::vector<std::shared_ptr<CarBrakingSystemData>> _carBrakingSystems;
    std::vector<std::shared_ptr<CarGearboxData>> _carGerboxes;
    std::vector<std::shared_ptr<CarSteeringSystemData>> _carSteeringSystems;
    std::vector<std::shared_ptr<CarSuspensionData>> _carSuspensions;
    std::vector<std::shared_ptr<TrackData>> _tracks;
    std::vector<std::shared_ptr<TourData>> _tours;
    std::vector<std::shared_ptr<FlagData>> _flags;
    std::vector<std::shared_ptr<ProfileImageData>> _profileImages;
    std::vector<std::shared_ptr<ChestData>> _chests;
    std::vector<std::shared_ptr<StorePackData>> _packs;
    std::vector<std::shared_ptr<AbilityData>> _abilities;
    std::shared_ptr<TrackData> _tutorialTrack;
    std::shared_ptr<TrackData> _playgroundTrack;
    std::shared_ptr<RubberBand> _rubberBand;
    std::shared_ptr<GameData> _gameData;
    std::shared_ptr<InputConfig> _inputConfig;
    std::shared_ptr<AssistConfig> _assistConfig;
    std::int32_t _configVersion = 0;

    IdTable<CarData> _carsTable;
    IdTable<CarEngineData> _carEnginesTable;
    IdTable<CarIntakeData> _carIntakesTable;
    IdTable<CarBrakingSystemData> _carBrakingSystemsTable;
    IdTable<CarGearboxData> _carGearboxesTable;
    IdTable<CarSteeringSystemData> _carSteeringSystemsTable;
    IdTable<CarSuspensionData> _carSuspensionsTable;
    IdTable<TrackData> _tracksTable;
    IdTable<TourData> _toursTable;
    IdTable<FlagData> _flagsTable;
    IdTable<ProfileImageData> _profileImagesTable;
    IdTable<ChestData> _chestsTable;
    IdTable<StorePackData> _packsTable;
    IdTable<AbilityData> _abilitiesTable;
};

}  // namespace torvane
