/*
 * Describes the lap-time ranking answer and the JSON keys of its members. Rankings holds one list
 * per track id, with the leaders and, beside them, the asking player's own entry, so a player
 * outside the leaders still learns their place. MetagameRules::TimeRankings builds this shape and
 * leaves out tracks on which nobody has a time.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/OrderedMap.h"
#include "config/json/JsonMapping.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The answer of "metagame.rankingHandler.getTop20Leaders": the best lap times by track.
struct TimeRankingResponse {
    struct RankMember {
        std::string Name;
        UniqueId Car;
        // The car's level when the ranking is built, not when the lap was driven.
        std::int32_t CarLevel = 0;
        // Seconds.
        float Time = 0.0F;
        bool IsRequestor = false;
        // Counted from 1. In Requestor, 0 means no time on this track, and Time is then 0 as well.
        std::int32_t Position = 0;
        UniqueId Flag;
    };
    struct RankList {
        std::optional<std::vector<RankMember>> Members;
        // The asking player's own entry.
        std::optional<RankMember> Requestor;
    };

    std::string Code;
    std::string Msg;
    OrderedMap<UniqueId, RankList> Rankings;
};

template <>
struct JsonMap<TimeRankingResponse::RankMember> {
    using T = TimeRankingResponse::RankMember;
    static constexpr auto Fields() {
        return std::tuple{Field("Name", &T::Name),
                          Field("Car", &T::Car),
                          Field("CarLevel", &T::CarLevel),
                          Field("Time", &T::Time),
                          Field("IsRequestor", &T::IsRequestor),
                          Field("Position", &T::Position),
                          Field("Flag", &T::Flag)};
    }
};

template <>
struct JsonMap<TimeRankingResponse::RankList> {
    using T = TimeRankingResponse::RankList;
    static constexpr auto Fields() { return std::tuple{Field("Members", &T::Members), Field("Requestor", &T::Requestor)}; }
};

template <>
struct JsonMap<TimeRankingResponse> {
    using T = TimeRankingResponse;
    static constexpr auto Fields() { return std::tuple{Field("Code", &T::Code), Field("Msg", &T::Msg), Field("Rankings", &T::Rankings)}; }
};

}  // namespace torvane
