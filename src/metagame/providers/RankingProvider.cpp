/*
 * Posts lap times and fetches the time and trophy leaderboards through the shared handler, keeping
 * no copy of what comes back.
 */
#include "metagame/providers/RankingProvider.h"

#include "metagame/client/RequestParams.h"
#include "metagame/providers/MetagameRoutes.h"

namespace torvane {

using MetagameClient::RequestParams;
using MetagameClient::TypedResult;

RankingProvider::RankingProvider(std::shared_ptr<MetagameClient::IMetagameRequestHandler> handler) : _handler(std::move(handler)) {}

void RankingProvider::PostTime(const UniqueId& trackId, const UniqueId& carId, float time) {
    Json parameters = Json::object();
    parameters["TrackId"] = RequestParams::Value(trackId);
    parameters["CarId"] = RequestParams::Value(carId);
    parameters["Time"] = RequestParams::Value(time);
    // The task is discarded here, which is why the method returns void.
    _handler->RequestOffQueue(std::string(MetagameRoutes::PostTime), std::move(parameters));
}

// No track is passed: the parameters are empty, so the caller cannot narrow the list. The trophy
// list is asked for in the same way.
Task<TypedResult<TimeRankingResponse>> RankingProvider::GetTimeRankings() {
    return _handler->RequestOffQueue<TimeRankingResponse>(std::string(MetagameRoutes::GetTimeRankings), Json::object());
}

Task<TypedResult<TrophyRankingResponse>> RankingProvider::GetTrophyRankings() {
    return _handler->RequestOffQueue<TrophyRankingResponse>(std::string(MetagameRoutes::GetTrophyRankings), Json::object());
}

}  // namespace torvane
