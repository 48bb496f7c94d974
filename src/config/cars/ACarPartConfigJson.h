/*
 * Declares which JSON key fills which member of the stat vector, the upgrade level, the part and
 * the base config. Each Fields() returns a constexpr tuple of key and member pairs, so the mapping
 * is plain data with no parsing steps of its own. The config classes befriend their
 * specialisations, which is how private members can be named here.
 */
#pragma once

#include "config/cars/ACarPartConfig.h"
#include "config/items/ItemDataJson.h"
#include "config/store/BuyableInfoJson.h"

namespace torvane {

template <>
struct JsonMap<CarParams> {
    using T = CarParams;
    // The keys of the stats that CheckFinite tests are repeated there as error names, so a key
    // renamed here needs the same change there.
    static constexpr auto Fields() {
        return std::tuple{Field("topSpeed", &T::TopSpeed),
                          Field("airDragCoeff", &T::AirDragCoeff),
                          Field("dynamicFriction", &T::DynamicFriction),
                          Field("staticFrictionThreshold", &T::StaticFrictionThreshold),
                          Field("topSpeedPercent", &T::TopSpeedPercent),
                          Field("breakConstant", &T::BreakConstant),
                          Field("maxSteerAngle", &T::MaxSteerAngle),
                          Field("groundRollingDrag", &T::GroundRollingDrag),
                          Field("mass", &T::Mass),
                          Field("axelDistance", &T::AxelDistance),
                          Field("driftControl", &T::DriftControl),
                          Field("nitroDuration", &T::NitroDuration),
                          Field("nitroPower", &T::NitroPower),
                          Field("maxEnergyUnits", &T::MaxEnergyUnits)};
    }
};

template <>
struct JsonMap<ACarPartConfig::UpgradeLevel> {
    using T = ACarPartConfig::UpgradeLevel;
    // The car id and part have no key: they hold their defaults until SetCarId and SetPart are
    // called.
    static constexpr auto Fields() {
        return std::tuple{Field("id", &T::_id), Field("level", &T::_level), Field("buyInfo", &T::_buyInfo),
                          Field("partParams", &T::_partParams)};
    }
};

template <>
struct JsonMap<ACarPartConfig::CarPart> {
    // The member is optional, which keeps a missing list apart from an empty one: GetMaxLevel
    // gives 0 for the first and throws for the second.
    static constexpr auto Fields() { return std::tuple{Field("levels", &ACarPartConfig::CarPart::_levels)}; }
};

template <>
struct JsonMap<ACarPartConfig> {
    using T = ACarPartConfig;
    // CarConfig joins this tuple to its own, so a key added here is also a key of the car config.
    static constexpr auto Fields() {
        return std::tuple{Field("name", &T::_name),
                          Field("rarity", &T::_rarity),
                          Field("isStarter", &T::_isStarter),
                          Field("unlockedTour", &T::_unlockedTour),
                          Field("baseParams", &T::_baseParams),
                          Field("partUpgrades", &T::_partUpgrades)};
    }
};

}  // namespace torvane
