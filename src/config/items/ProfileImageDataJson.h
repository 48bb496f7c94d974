/*
 * Names the id and sprite path under which JsonCodec reads and writes a ProfileImageData.
 */
#pragma once

#include "config/items/ProfileImageData.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<ProfileImageData> {
    using T = ProfileImageData;
    static constexpr auto Fields() { return std::tuple{Field("uniqueId", &T::_uniqueId), Field("spritePath", &T::_spritePath)}; }
};

}  // namespace torvane
