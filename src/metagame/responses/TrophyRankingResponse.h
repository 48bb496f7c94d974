/*
 * Describes the trophy ranking answer, a single list instead of one per track, and the JSON keys
 * of its members. MetagameRules::TrophyRankings fills it by trophy total, highest first.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/json/JsonMapping.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The answer of "metagame.rankingHandler.getTopTrophy20Leaders".
struct TrophyRankingResponse {
    struct RankList {
        struct RankMember {
            std::string Name;
            bool IsRequestor = false;
            // Counted from 1 over the full ranking, so the requestor may stand at 25 while Members
            // ends at 20. A 0 means that the requestor was not among the ranked players.
            std::int32_t Position = 0;
            // The current total, which decides the order, not the best total ever reached.
            std::int32_t Trophies = 0;
            UniqueId Flag;
        };

        std::optional<std::vector<RankMember>> Members;
        // The asking player's own entry.
        std::optional<RankMember> Requestor;
    };

    std::string Code;
    std::string Msg;
    std::optional<RankList> Ranking;
};

template <>
struct JsonMap<TrophyRankingResponse::RankList::RankMember> {
    using T = TrophyRankingResponse::RankList::RankMember;
    static constexpr auto Fields() {
        return std::tuple{Field("Name", &T::Name), Field("IsRequestor", &T::IsRequestor), Field("Position", &T::Position),
                          Field("Trophies", &T::Trophies), Field("Flag", &T::Flag)};
    }
};

template <>
struct JsonMap<TrophyRankingResponse::RankList> {
    using T = TrophyRankingResponse::RankList;
    static constexpr auto Fields() { return std::tuple{Field("Members", &T::Members), Field("Requestor", &T::Requestor)}; }
};

template <>
struct JsonMap<TrophyRankingResponse> {
    using T = TrophyRankingResponse;
    static constexpr auto Fields() { return std::tuple{Field("Code", &T::Code), Field("Msg", &T::Msg), Field("Ranking", &T::Ranking)}; }
};

}  // namespace torvane
