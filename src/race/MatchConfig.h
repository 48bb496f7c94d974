#pragma once

#include <cstdint>
#include <memory>

#include "config/game/GameData.h"
#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// What a match is created with: its mode, ids, ability settings and laps. Copied by value.
struct MatchConfig {
    // Seconds.
    static constexpr float TrackPreviewTime = 3.0f;
    static constexpr float CarsPreviewTime = 4.0f;
    static constexpr float CountdownDisplayTime = 3.0f;
    static constexpr float TotalCountdownTime = CarsPreviewTime + CountdownDisplayTime;

    MatchConfig() = default;
    MatchConfig(torvane::GameMode gameMode, std::int32_t numberOfLaps, std::shared_ptr<const GameData::AbilityConfig> abilityConfig,
                UniqueId matchId, UniqueId tourId)
        : GameMode(gameMode), MatchId(matchId), TourId(tourId), AbilityConfig(std::move(abilityConfig)), NumberOfLaps(numberOfLaps) {}

    torvane::GameMode GameMode = torvane::GameMode::Versus;
    UniqueId MatchId;
    // Empty for offline matches that belong to no tour.
    UniqueId TourId;
    std::shared_ptr<const GameData::AbilityConfig> AbilityConfig;
    std::int32_t NumberOfLaps = 0;
};

}  // namespace torvane
