/*
 * Supplies JSON field maps for the car part types by constraint instead of one specialisation per
 * type: configs reuse the map of ACarPartConfig, records that of CollectibleItemData. A type that
 * declares HasOwnFields drops out of both templates and must bring its own map.
 */
#pragma once

#include "config/cars/ACarPartConfigJson.h"
#include "config/cars/CarParts.h"
#include "config/game/GameDataJson.h"
#include "config/items/CollectibleItemDataJson.h"
#include "config/items/ItemDataJson.h"
#include "config/store/BuyableInfoJson.h"

namespace torvane {

// Leaving out ACarPartConfig itself keeps this map from delegating to itself.
template <typename T>
    requires(std::derived_from<T, ACarPartConfig> && !std::same_as<T, ACarPartConfig> && !requires { typename T::HasOwnFields; })
struct JsonMap<T> {
    static constexpr auto Fields() { return JsonMap<ACarPartConfig>::Fields(); }
};

// A type without a ConfigType just fails the constraint; it is not a compile error.
template <typename T>
    requires(std::derived_from<T, CarPartBaseData<typename T::ConfigType>> && !requires { typename T::HasOwnFields; })
struct JsonMap<T> {
    static constexpr auto Fields() { return JsonMap<CollectibleItemData>::Fields(); }
};

}  // namespace torvane
