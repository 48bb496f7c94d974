#pragma once

#include <memory>

#include "config/tours/TrackData.h"

namespace torvane::screens {

struct TrainingSelectionModel {
    std::shared_ptr<const TrackData> SelectedTrack;
    int TrackIndex = 0;
    int TracksTotal = 0;
    int TrainingPlayers = 2;
    int OnlinePlayers = 2;
    bool Online = false;
    // Seconds; 0 when the player has none.
    float BestTime = 0.0f;
};

}  // namespace torvane::screens
