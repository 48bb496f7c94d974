/*
 * Maps the two halves of a league from separate JSON objects, the tuning figures in one and the id
 * and picture in the other. Neither mapping refers to the other; ReceiveData joins them.
 */
#pragma once

#include "config/json/JsonMapping.h"
#include "config/tours/LeagueData.h"

namespace torvane {

template <>
struct JsonMap<LeagueData::LeagueInfo> {
    using T = LeagueData::LeagueInfo;
    static constexpr auto Fields() {
        return std::tuple{Field("league", &T::_league),
                          Field("requiredElo", &T::_requiredElo),
                          Field("demotedElo", &T::_demotedElo),
                          Field("victoryRewardSoft", &T::_victoryRewardSoft),
                          Field("visibleChests", &T::_visibleChests),
                          Field("seasonResetChest", &T::_seasonResetChest),
                          Field("respawnCooldownSeconds", &T::_respawnCooldownSeconds),
                          Field("respawnCostHC", &T::_respawnCostHC)};
    }
};

template <>
struct JsonMap<LeagueData> {
    // The _info member has no key here, so a league built from this mapping alone has no tuning
    // yet.
    static constexpr auto Fields() { return std::tuple{Field("id", &LeagueData::_id), Field("pictureBody", &LeagueData::_pictureBody)}; }
};

}  // namespace torvane
