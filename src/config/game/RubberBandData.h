#pragma once

#include "config/json/JsonMapFwd.h"

namespace torvane {

// Catch-up settings of a tour's races, read from the tours file with the rest of the tour.
class RubberBandData {
public:
    float DistanceThreshold() const { return _distanceThreshold; }  // metres
    float MaxDistance() const { return _maxDistance; }              // metres
    float AiStrength() const { return _aiStrength; }
    float PlayerStrength() const { return _playerStrength; }

private:
    friend struct JsonMap<RubberBandData>;

    float _distanceThreshold = 30.0f;
    float _maxDistance = 90.0f;
    float _aiStrength = 0.15f;
    float _playerStrength = 0.15f;
};

}  // namespace torvane
