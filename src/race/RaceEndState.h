#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "config/game/GameMode.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// What a per-match server hands the metagame side when every authorised player has arrived
// and when its race ends. Filled field by field by their builder.
struct PlayerStartState {
    UniqueId publicId;
    bool isBot = false;
};

struct RaceStartState {
    UniqueId matchId;
    UniqueId tour;
    GameMode mode = GameMode::Versus;
    std::vector<PlayerStartState> players;
};

struct PlayerEndState {
    UniqueId publicId;
    bool isBot = false;
    std::int32_t rank = 0;
    // A copy of the car's race-end lap times; none when the car has none.
    std::optional<std::vector<float>> lapTimes;
};

struct RaceEndState {
    UniqueId matchId;
    UniqueId tour;
    GameMode mode = GameMode::Versus;
    std::vector<PlayerEndState> players;
};

}  // namespace torvane
