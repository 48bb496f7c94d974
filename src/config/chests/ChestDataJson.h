/*
 * Lists, at compile time, which JSON key fills which member of the chest types. A chest's data is
 * split in two: the record's own map covers the common item fields and the art names, while type,
 * timings and drop rows belong to ChestConfig, which reaches the record separately through
 * ReceiveData. The config's map in turn relies on the one for ChestRewards to read its rows.
 */
#pragma once

#include "config/chests/ChestData.h"
#include "config/items/ItemDataJson.h"

namespace torvane {

template <>
struct JsonMap<ChestData::ChestRewards> {
    using T = ChestData::ChestRewards;
    static constexpr auto Fields() {
        // Each key is the member's name without the underscore. The key is plain text, so renaming
        // a member leaves the file format alone, while changing a key does not.
        return std::tuple{Field("tour", &T::_tour),
                          Field("level", &T::_level),
                          Field("minSoft", &T::_minSoft),
                          Field("maxSoft", &T::_maxSoft),
                          Field("softDropRate", &T::_softDropRate),
                          Field("minHard", &T::_minHard),
                          Field("maxHard", &T::_maxHard),
                          Field("hardDropRate", &T::_hardDropRate),
                          Field("carsQuantity", &T::_carsQuantity),
                          Field("carsStacks", &T::_carsStacks),
                          Field("charactersQuantity", &T::_charactersQuantity),
                          Field("charactersStacks", &T::_charactersStacks),
                          Field("consumablesQuantity", &T::_consumablesQuantity),
                          Field("consumablesStacks", &T::_consumablesStacks),
                          Field("commonQuantity", &T::_commonQuantity),
                          Field("commonStacks", &T::_commonStacks),
                          Field("rareQuantity", &T::_rareQuantity),
                          Field("rareStacks", &T::_rareStacks),
                          Field("epicQuantity", &T::_epicQuantity),
                          Field("epicStacks", &T::_epicStacks),
                          Field("legendaryQuantity", &T::_legendaryQuantity),
                          Field("legendaryStacks", &T::_legendaryStacks)};
    }
};

// The elements of "items" are ChestRewards, so that type's map has to be declared before this list
// is used to read a config.
template <>
struct JsonMap<ChestData::ChestConfig> {
    using T = ChestData::ChestConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("name", &T::_name),
                          Field("type", &T::_type),
                          Field("unlockTime", &T::_unlockTime),
                          Field("maxAccumulated", &T::_maxAccumulated),
                          Field("unlockPoints", &T::_unlockPoints),
                          Field("items", &T::_items)};
    }
};

// ChestData names this specialisation as a friend, which is what lets it take pointers to the
// private members.
template <>
struct JsonMap<ChestData> {
    using T = ChestData;
    static constexpr auto Fields() {
        // The item fields come first and the chest's two are appended, so a field added to
        // ItemData's map is picked up here as well.
        return std::tuple_cat(JsonMap<ItemData>::Fields(),
                              std::tuple{Field("chestModel", &T::_chestModel), Field("iconOpenned", &T::_iconOpenned)});
    }
};

}  // namespace torvane
