/*
 * Gives seven flag fields their JSON names; through this table JsonCodec fills those present in an
 * object and writes all of them in the order listed.
 */
#pragma once

#include "config/items/FlagData.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<FlagData> {
    using T = FlagData;
    static constexpr auto Fields() {
        return std::tuple{
            Field("uniqueId", &T::_uniqueId),   Field("countryName", &T::_countryName), Field("countryCode", &T::_countryCode),
            Field("continent", &T::_continent), Field("isDefault", &T::_isDefault),     Field("spritePath", &T::_spritePath),
            Field("enemys", &T::_enemys)};
    }
};

}  // namespace torvane
