#pragma once

#include <memory>

#include "foundation/core/UniqueId.h"
#include "metagame/client/IMetagameRequestHandler.h"
#include "metagame/responses/TimeRankingResponse.h"
#include "metagame/responses/TrophyRankingResponse.h"

namespace torvane {

// Race times and the two leaderboards, all off the queue.
class RankingProvider {
public:
    explicit RankingProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler);

    // time: the new best lap time in seconds with the selected deck's car. Not awaited: a
    // refusal reaches no one.
    void PostTime(const UniqueId& trackId, const UniqueId& carId, float time);
    Task<MetagameClient::TypedResult<TimeRankingResponse>> GetTimeRankings();
    Task<MetagameClient::TypedResult<TrophyRankingResponse>> GetTrophyRankings();

private:
    std::shared_ptr<MetagameClient::IMetagameRequestHandler> _handler;
};

}  // namespace torvane
