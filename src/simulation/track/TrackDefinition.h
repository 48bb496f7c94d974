#pragma once

#include <string>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "simulation/track/ArtObject.h"
#include "simulation/track/TrackSegment.h"

namespace torvane {

// How the road is swept along the segments.
struct TrackRoadSettings {
    // Metres between two cross-sections of the road and the race lines.
    float sampleSpacing = 2.0f;
    // Width of the kerb strip on each side, outside the segments' half-width.
    float kerbWidth = 1.0f;
    float wallHeight = 1.5f;
    // Point-to-point tracks: straight road past the finish for braking, metres.
    float runOff = 0.0f;
    // Metres along the centre line from its first point to the start line (point-to-point).
    float startLine = 0.0f;
};

// A volume across the road at a distance along the centre line, raising its events for cars.
struct TrackTriggerDefinition {
    std::string name;
    float distance = 0.0f;
    std::vector<std::string> tags;
    bool enter = true;
    bool stay = false;
    bool exit = false;
    // A volume switched off at the start raises nothing until the scene switches it on.
    bool active = true;
};

// A track as authored in its data file.
struct TrackDefinition {
    UniqueId id;
    std::string title;
    std::string sceneName;
    bool isCircuit = true;
    bool countLaps = true;
    TrackRoadSettings road;
    // Surface kinds of the catalogue by surface code: tarmac (0), kerb (1).
    std::vector<UniqueId> surfaces;
    std::vector<ArtObject> artKit;
    std::vector<TrackTriggerDefinition> triggers;
    std::vector<TrackSegment> segments;
};

}  // namespace torvane
