#pragma once

#include <string_view>

#include "foundation/core/UniqueId.h"

namespace torvane {

// The fixed ids of the three tutorial races.
struct TutorialConstants {
    static const UniqueId& FirstRaceTutorialMatchId();
    static const UniqueId& SecondRaceTutorialMatchId();
    static const UniqueId& ThirdRaceTutorialMatchId();
    // The third race's track; the first race runs on the configuration's own tutorial track.
    static const UniqueId& FirstRaceTutorialTrackId();
    static const UniqueId& SecondRaceTutorialTrackId();
    static const UniqueId& CoachCarId();
    static constexpr std::string_view CoachName = "COACH";
};

}  // namespace torvane
