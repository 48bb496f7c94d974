/*
 * Maps a tour from two separate JSON objects, the authored record and its tuning. The tuning nests
 * the track entries under "tracks" and the catch-up settings under "rubberBand", whose own mapping
 * comes from the included header.
 */
#pragma once

#include "config/game/RubberBandDataJson.h"
#include "config/tours/TourData.h"

namespace torvane {

template <>
struct JsonMap<TourData::TrackTour> {
    using T = TourData::TrackTour;
    // An entry left at the default of 0 laps does not pass TourConfig::Validate, which wants at
    // least 1.
    static constexpr auto Fields() { return std::tuple{Field("trackId", &T::_trackId), Field("laps", &T::_laps)}; }
};

template <>
struct JsonMap<TourData::TourConfig> {
    using T = TourData::TourConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("tour", &T::_tour),
                          Field("entryFee", &T::_entryFee),
                          Field("prize", &T::_prize),
                          Field("unlockTrophies", &T::_unlockTrophies),
                          Field("totalTrophies", &T::_totalTrophies),
                          Field("winTrophies", &T::_winTrophies),
                          Field("loseTrophies", &T::_loseTrophies),
                          Field("rubberBand", &T::_rubberBand),
                          Field("tracks", &T::_tracks)};
    }
};

template <>
struct JsonMap<TourData> {
    using T = TourData;
    // The tuning has no key here: _config is filled by ReceiveData. These members are private and
    // reached through the friend declaration.
    static constexpr auto Fields() {
        return std::tuple{Field("titleKey", &T::_titleKey), Field("icon", &T::_icon), Field("background", &T::_background),
                          Field("id", &T::_id)};
    }
};

}  // namespace torvane
