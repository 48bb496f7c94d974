#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/OrderedMap.h"
#include "config/cars/CarData.h"
#include "config/cars/CarDataJson.h"
#include "config/items/FlagData.h"
#include "config/items/FlagDataJson.h"
#include "config/json/JsonMapping.h"
#include "config/tours/TrackData.h"
#include "config/tours/TrackDataJson.h"
#include "foundation/core/UniqueId.h"
#include "metagame/responses/TimeRankingResponse.h"
#include "metagame/responses/TrophyRankingResponse.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane::screens {
class TimeRankingView;
}

namespace torvane {

// Fills the rankings view below its object from a canned document instead of the metagame
// server, 2 s of game time after its first frame, so the screen can be worked on offline.
// The scene hands it its records and the document's resource path before that frame.
class TimeRankingMocker final : public platform::engine::ScriptBehaviour {
public:
    // The canned document: time rankings by track and the trophy ranking.
    struct MockerJson {
        OrderedMap<UniqueId, TimeRankingResponse::RankList> Rankings;
        TrophyRankingResponse::RankList Ranking;
    };

    static constexpr float kDelaySeconds = 2.0f;

    void Configure(std::vector<std::shared_ptr<CarData>> cars, std::vector<std::shared_ptr<TrackData>> tracks,
                   std::vector<std::shared_ptr<FlagData>> flags, UniqueId localPlayerId, std::string rankingResponse);

    void OnTabSelected(UniqueId trackId);

protected:
    void Start() override;

private:
    platform::engine::Routine FillAfterDelay(MockerJson document);

    std::vector<std::shared_ptr<CarData>> _cars;
    std::vector<std::shared_ptr<TrackData>> _tracks;
    std::vector<std::shared_ptr<FlagData>> _flags;
    UniqueId _localPlayerId;
    // Resource path of the canned JSON under data/.
    std::string _rankingResponse;
    platform::engine::Ref<screens::TimeRankingView> _view;
};

template <>
struct JsonMap<TimeRankingMocker::MockerJson> {
    using T = TimeRankingMocker::MockerJson;
    static constexpr auto Fields() { return std::tuple{Field("Rankings", &T::Rankings), Field("Ranking", &T::Ranking)}; }
};

}  // namespace torvane
