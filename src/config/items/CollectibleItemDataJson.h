/*
 * Puts the description and preview keys after those of ItemData in one flat list, so a derived
 * record's JSON holds the base fields at the same level.
 */
#pragma once

#include "config/items/CollectibleItemData.h"
#include "config/items/ItemDataJson.h"

namespace torvane {

template <>
struct JsonMap<CollectibleItemData> {
    using T = CollectibleItemData;
    static constexpr auto Fields() {
        return std::tuple_cat(JsonMap<ItemData>::Fields(), std::tuple{Field("descriptionKey", &T::_descriptionKey),
                                                                      Field("storePreviewPrefabName", &T::_storePreviewPrefabName)});
    }
};

}  // namespace torvane
