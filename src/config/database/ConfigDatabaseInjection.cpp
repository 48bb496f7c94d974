/*
 * Feeds the configuration files' tuning into the authored records. Load and LoadLocal differ only
 * in the loader they pass to InjectMetagame, which registers the records, waits for the injector
 * and then checks and completes the result. LoadBuiltIn runs the local path without awaiting it
 * and turns a failure there into an error text.
 */
#include "config/database/ConfigDatabase.h"

#include "config/chests/ChestDataJson.h"
#include "config/chests/StorePackDataJson.h"
#include "config/driving/AbilityDataJson.h"
#include "config/driving/AssistConfigJson.h"
#include "config/driving/InputConfigJson.h"
#include "config/files/BuiltInOnlyConfigLoader.h"
#include "config/files/CurlContentDownloader.h"
#include "config/files/MetagameConfig.h"
#include "config/files/MostRecentConfigLoader.h"
#include "config/game/GameDataJson.h"
#include "config/loading/ConfigLoadError.h"
#include "config/loading/Injector.h"
#include "config/tours/TourDataJson.h"
#include "foundation/core/Exceptions.h"

// The cars' and parts' files are added in ConfigDatabaseCarInjection.cpp: each Add instantiates
// its record type's reading, and all of them in one object made the build's slowest file.
namespace torvane {

Task<void> ConfigDatabase::Load(std::map<std::string, std::string> serverHashes) {
    return InjectMetagame(std::make_shared<MostRecentConfigLoader>(MetagameConfig::Instance(), std::move(serverHashes),
                                                                   std::make_shared<CurlContentDownloader>()));
}

std::shared_ptr<ConfigDatabase> ConfigDatabase::LoadBuiltIn(std::string& error) {
    // Stands before the try, so its exception reaches the caller instead of becoming the error
    // text.
    auto config = LoadFromResources("ConfigDatabase.json");
    try {
        const auto loaded = config->LoadLocal();
        // Nothing here awaits the task, so one still pending counts as a failure; its outcome is
        // read only after this test.
        if (!loaded.IsCompleted()) throw InvalidOperationException("the built-in files did not load at once");
        if (loaded.IsFaulted()) std::rethrow_exception(loaded.Exception());
        // RequireCarConfigs covers cars and parts only, so the game config is tested here.
        if (!config->GetGameData()->Config()) throw ConfigLoadError("ConfigDatabase.json", {}, {}, "has no game configuration");
        // An empty car list passes RequireCarConfigs, whose loop then has nothing to reject.
        if (config->Cars().Count() == 0) throw ConfigLoadError("ConfigDatabase.json", {}, {}, "lists no cars");
        return config;
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

Task<void> ConfigDatabase::LoadLocal() { return InjectMetagame(std::make_shared<BuiltInOnlyConfigLoader>(MetagameConfig::Instance())); }

Task<void> ConfigDatabase::InjectMetagame(std::shared_ptr<IConfigLoader> loader) {
    // The loader is taken by value, so the coroutine frame keeps it alive across the wait below
    // even if the caller drops its own pointer.
    Injector injector(*loader);
    injector.Add<GameData::GameConfig>(_gameData);
    injector.Add<InputConfig>(_inputConfig);
    injector.Add<AssistConfigData>(_assistConfig);
    AddCarConfigs(injector);
    injector.Add<TourData::TourConfig>(_tours);
    injector.Add<ChestData::ChestConfig>(_chests);
    injector.Add<StorePackData::PackConfig>(_packs);
    injector.Add<AbilityData::AbilityConfig>(_abilities);
    const std::int32_t version = co_await injector.WaitForCompletion();
    // Comes before the version is stored: when a config is missing this throws, and _configVersion
    // keeps its former value.
    RequireCarConfigs();
    _configVersion = version;
    CompleteUpgradeLevels();
}

}  // namespace torvane
