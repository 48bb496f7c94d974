/*
 * Names the four authored fields of ItemData for JSON; the run-time amount and owned flag are not
 * part of it.
 */
#pragma once

#include "config/items/ItemData.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<ItemData> {
    using T = ItemData;
    static constexpr auto Fields() {
        return std::tuple{Field("titleKey", &T::_titleKey), Field("icon", &T::_icon), Field("inGameIcon", &T::_inGameIcon),
                          Field("id", &T::_id)};
    }
};

}  // namespace torvane
