#pragma once

namespace torvane {

class ConfigDatabase;

// The track's component types for object templates, and the track scenes.
class TrackComponents {
public:
    // Registers "TrackController" {"track": data file, "raceSpawnTemplate", "brakeArrowTemplate"},
    // "Track" {"track": data file}, "TrackRenderer" {"track": path of the Track's object in the
    // template, "artKit": data file}, "ColliderEventTrigger" {"enter", "stay", "exit", "tags"},
    // "StartLightsController" {"redLights": [object paths], "greenLights": object path} and
    // "BrakeTrigger" {"minSpeedToBreak"}. Fields a reader rejects throw std::invalid_argument.
    static void Register();

    // For every track of the database, its scene: an object "Track" with the track's segments
    // and the renderer of their art. A track whose data file cannot be built gives an empty
    // scene, logged.
    static void RegisterScenes(const ConfigDatabase& database);
};

}  // namespace torvane
