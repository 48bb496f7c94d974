/*
 * Takes the car list and the six part lists through the stages of an injection: they are
 * registered with the injector, checked for a config on each record, and their upgrade levels are
 * then stamped with their owner. The check and the stamping read Config(), so they are of use only
 * after the injector has finished. A new part list has to be added to all three methods.
 */
#include "config/database/ConfigDatabase.h"

#include "config/cars/ACarPartConfigJson.h"
#include "config/cars/CarDataJson.h"
#include "config/cars/CarPartsJson.h"
#include "config/loading/ConfigLoadError.h"
#include "config/loading/Injector.h"

namespace torvane {

namespace {

// An upgrade level gets its part from the map key it is stored under and its owner from the
// record. The id passed to SetCarId is that of the record holding the config, so a level of an
// engine carries the engine's id.
template <typename T>
void CompleteLevels(const std::vector<std::shared_ptr<T>>& records) {
    for (const auto& record : records) {
        if (!record->Config()) continue;
        for (const auto& [part, upgrades] : record->Config()->PartUpgrades()) {
            // The level list is a pointer that may be null, and so may each entry; both are passed
            // over.
            if (!upgrades.GetLevels()) continue;
            for (const auto& level : *upgrades.GetLevels()) {
                if (!level) continue;
                level->SetCarId(record->GetUniqueId());
                level->SetPart(part);
            }
        }
    }
}

// A car or part without its config would race with every stat 0.
template <typename TConfig, typename T>
void RequireConfigs(const std::vector<std::shared_ptr<T>>& records) {
    for (const auto& record : records) {
        if (record->Config()) continue;
        // Stops at the first record without a config.
        throw ConfigLoadError(Injector::FileName<TConfig>(), record->GetUniqueId().ToString() + " (" + record->TitleKey() + ")", {},
                              "the file has no entry for this record of ConfigDatabase.json");
    }
}

}  // namespace

void ConfigDatabase::AddCarConfigs(Injector& injector) {
    injector.Add<CarConfig>(_cars);
    injector.Add<CarEngineConfig>(_carEngines);
    injector.Add<CarIntakeConfig>(_carIntakes);
    injector.Add<CarBrakingSystemConfig>(_carBrakingSystems);
    injector.Add<CarGearboxConfig>(_carGerboxes);
    injector.Add<CarSteeringSystemConfig>(_carSteeringSystems);
    injector.Add<CarSuspensionConfig>(_carSuspensions);
}

void ConfigDatabase::RequireCarConfigs() const {
    RequireConfigs<CarConfig>(_cars);
    RequireConfigs<CarEngineConfig>(_carEngines);
    RequireConfigs<CarIntakeConfig>(_carIntakes);
    RequireConfigs<CarBrakingSystemConfig>(_carBrakingSystems);
    RequireConfigs<CarGearboxConfig>(_carGerboxes);
    RequireConfigs<CarSteeringSystemConfig>(_carSteeringSystems);
    RequireConfigs<CarSuspensionConfig>(_carSuspensions);
}

void ConfigDatabase::CompleteUpgradeLevels() const {
    CompleteLevels(_cars);
    CompleteLevels(_carEngines);
    CompleteLevels(_carIntakes);
    CompleteLevels(_carBrakingSystems);
    CompleteLevels(_carGerboxes);
    CompleteLevels(_carSuspensions);
    CompleteLevels(_carSteeringSystems);
}

}  // namespace torvane
