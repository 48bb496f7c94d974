/*
 * Pairs a track's JSON keys with its private members, reached as a friend; a renamed key must
 * change in the authored data as well.
 */
#pragma once

#include "config/json/JsonMapping.h"
#include "config/tours/TrackData.h"

namespace torvane {

template <>
struct JsonMap<TrackData> {
    using T = TrackData;
    static constexpr auto Fields() {
        return std::tuple{Field("trackTitle", &T::_trackTitle), Field("id", &T::_id),
                          Field("sceneName", &T::_sceneName),   Field("trackControllerName", &T::_trackControllerName),
                          Field("thumbnail", &T::_thumbnail),   Field("isSinglePlayer", &T::isSinglePlayer)};
    }
};

}  // namespace torvane
