/*
 * Declares the six kinds of car part, each as a pair of types: a config class on top of
 * ACarPartConfig and a record class on top of CarPartBaseData of that config. The config classes
 * hold the same data but stay separate types, because the config type is what ties a record list
 * to its configs when ConfigDatabase adds the list to the injector. Each record binds
 * TypedPartItem to itself, so the items of two part kinds are unrelated types as well.
 */
#pragma once

#include "config/cars/ACarPartConfig.h"
#include "config/cars/CarPartBaseData.h"
#include "config/items/CollectibleItemData.h"

namespace torvane {

// The configs of the six part kinds add nothing to the common config.
class CarEngineConfig final : public ACarPartConfig {
public:
    // Written as if the config were nested in its record class, although it stands at namespace
    // scope.
    static constexpr std::string_view FullTypeName = "CarEngineData.CarEngineConfig";
};
class CarIntakeConfig final : public ACarPartConfig {
public:
    static constexpr std::string_view FullTypeName = "CarIntakeData.CarIntakeConfig";
};
class CarBrakingSystemConfig final : public ACarPartConfig {
public:
    static constexpr std::string_view FullTypeName = "CarBrakingSystemData.CarBrakingSystemConfig";
};
class CarGearboxConfig final : public ACarPartConfig {
public:
    static constexpr std::string_view FullTypeName = "CarGearboxData.CarGearboxConfig";
};
class CarSteeringSystemConfig final : public ACarPartConfig {
public:
    static constexpr std::string_view FullTypeName = "CarSteeringSystemData.CarSteeringSystemConfig";
};
class CarSuspensionConfig final : public ACarPartConfig {
public:
    static constexpr std::string_view FullTypeName = "CarSuspensionData.CarSuspensionConfig";
};

// The config has to be defined before the record, since a base clause cannot name a class nested
// in the class being defined. The alias still lets callers write CarEngineData::CarEngineConfig.
class CarEngineData final : public CarPartBaseData<CarEngineConfig> {
public:
    using CarEngineConfig = torvane::CarEngineConfig;
    using PartItem = TypedPartItem<CarEngineData>;
};

class CarIntakeData final : public CarPartBaseData<CarIntakeConfig> {
public:
    using CarIntakeConfig = torvane::CarIntakeConfig;
    using PartItem = TypedPartItem<CarIntakeData>;
};

class CarBrakingSystemData final : public CarPartBaseData<CarBrakingSystemConfig> {
public:
    using CarBrakingSystemConfig = torvane::CarBrakingSystemConfig;
    using PartItem = TypedPartItem<CarBrakingSystemData>;
};

class CarGearboxData final : public CarPartBaseData<CarGearboxConfig> {
public:
    using CarGearboxConfig = torvane::CarGearboxConfig;
    using PartItem = TypedPartItem<CarGearboxData>;
};

class CarSteeringSystemData final : public CarPartBaseData<CarSteeringSystemConfig> {
public:
    using CarSteeringSystemConfig = torvane::CarSteeringSystemConfig;
    using PartItem = TypedPartItem<CarSteeringSystemData>;
};

class CarSuspensionData final : public CarPartBaseData<CarSuspensionConfig> {
public:
    using CarSuspensionConfig = torvane::CarSuspensionConfig;
    using PartItem = TypedPartItem<CarSuspensionData>;
};

}  // namespace torvane
