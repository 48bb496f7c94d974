/*
 * Adds the interface colour to the ItemData fields in one flat list, so the JSON has no nested
 * base object.
 */
#pragma once

#include "config/items/CurrencyItemData.h"
#include "config/items/ItemDataJson.h"
#include "config/json/EngineJson.h"

namespace torvane {

template <>
struct JsonMap<CurrencyItemData> {
    static constexpr auto Fields() {
        return std::tuple_cat(JsonMap<ItemData>::Fields(), std::tuple{Field("uiColor", &CurrencyItemData::_uiColor)});
    }
};

}  // namespace torvane
