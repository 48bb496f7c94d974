#pragma once

#include <memory>

#include "config/IdTable.h"
#include "config/OrderedMap.h"
#include "config/cars/CarData.h"
#include "config/items/FlagData.h"
#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "metagame/responses/TimeRankingResponse.h"

namespace torvane::screens {

// What the rankings view needs besides the server's answers: the configured tables, shared
// with their owner rather than copied.
struct TimeRankingModel {
    UniqueId LocalPlayerId;
    std::shared_ptr<const IdTable<TrackData>> Tracks;
    std::shared_ptr<const IdTable<CarData>> Cars;
    std::shared_ptr<const IdTable<FlagData>> Flags;
    OrderedMap<UniqueId, TimeRankingResponse::RankList> Rankings;
};

}  // namespace torvane::screens
