/*
 * Maps JSON keys to members for the car config, its surface multipliers and the authored car
 * record. The config and the record each take the fields of a more general type and append their
 * own, so shared keys are declared in one place.
 */
#pragma once

#include "config/cars/ACarPartConfigJson.h"
#include "config/cars/CarData.h"
#include "config/cars/CarPartsJson.h"
#include "config/game/GameDataJson.h"
#include "config/game/PhysicsStatsFactorJson.h"
#include "config/items/CollectibleItemDataJson.h"
#include "config/items/ItemDataJson.h"
#include "config/json/EngineJson.h"
#include "config/store/BuyableInfoJson.h"

namespace torvane {

template <>
struct JsonMap<CarConfig> {
    static constexpr auto Fields() {
        // The inherited entries point to members of ACarPartConfig, which also apply to a
        // CarConfig because it derives from that class.
        return std::tuple_cat(JsonMap<ACarPartConfig>::Fields(), std::tuple{Field("difficulty", &CarConfig::_difficulty)});
    }
};

template <>
struct JsonMap<CarData::SurfaceMultiplier> {
    using T = CarData::SurfaceMultiplier;
    // These map the authored numbers as they stand; a 0 in a factor set stays until
    // ApplyAuthoredDefaults runs.
    static constexpr auto Fields() {
        return std::tuple{Field("surfaceId", &T::_surfaceId), Field("slowdownStatsFactor", &T::_slowdownStatsFactor),
                          Field("gripStatsFactor", &T::_gripStatsFactor)};
    }
};

template <>
struct JsonMap<CarData> {
    using T = CarData;
    static constexpr auto Fields() {
        // CarPartBaseData adds no keys: its one member is the injected config, which arrives
        // through ReceiveData.
        return std::tuple_cat(
            JsonMap<CollectibleItemData>::Fields(),
            std::tuple{Field("carCategory", &T::_carCategory), Field("carPrefabName", &T::_carPrefabName),
                       Field("carRemoteVisualName", &T::_carRemoteVisualName), Field("carLocalVisualName", &T::_carLocalVisualName),
                       Field("carStoreVisualName", &T::_carStoreVisualName), Field("maxSteerAngleSpeedCurve", &T::_maxSteerAngleSpeedCurve),
                       Field("surfaceMultipliers", &T::_surfaceMultipliers), Field("carIcon", &T::_carIcon),
                       Field("carUnlockDescription", &T::_carUnlockDescription)});
    }
};

}  // namespace torvane
