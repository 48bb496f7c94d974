#pragma once

#include <string>

#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// An authored track: the scene and the track-controller template of one circuit.
class TrackData : public IUniquelyIdentified {
public:
    UniqueId GetUniqueId() const override { return _id; }
    const UniqueId& Id() const { return _id; }
    // Shown and reported as it stands; not a localisation key.
    const std::string& TrackTitle() const { return _trackTitle; }
    // Also the suffix of the track's best-lap preference key.
    const std::string& SceneName() const { return _sceneName; }
    // Resource name of the track-controller template.
    const std::string& TrackControllerName() const { return _trackControllerName; }
    const std::string& Thumbnail() const { return _thumbnail; }
    // Raced alone: no bots, and no online race from the training screen.
    bool IsSinglePlayer() const { return isSinglePlayer; }

private:
    friend struct JsonMap<TrackData>;

    std::string _trackTitle;
    UniqueId _id;
    std::string _sceneName;
    std::string _trackControllerName;
    std::string _thumbnail;
    bool isSinglePlayer = false;
};

}  // namespace torvane
