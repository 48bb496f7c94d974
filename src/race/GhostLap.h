#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "simulation/EngineTypes.h"

namespace torvane {

// One lap of a car's path, as the time trial keeps the best one to replay as a ghost: the pose
// every tenth of a second from the lap's start, and the poses between by interpolation. Kept as
// text in the preferences; text that does not read as a lap gives an empty one.
class GhostLap {
public:
    struct Sample {
        float time = 0.0f;  // s since the lap began
        Vector3 position;
        Quaternion rotation;
    };

    static constexpr float SampleInterval = 0.1f;
    // Put before the track's best-lap key.
    static constexpr const char* KeyPrefix = "ghostLap.";

    // A pose at time s into the lap; kept only once the interval has passed since the last one.
    void Record(float time, Vector3 position, Quaternion rotation);
    void Clear() { _samples.clear(); }
    bool Empty() const { return _samples.empty(); }
    // The lap's length, s: the last sample's time.
    float Duration() const { return _samples.empty() ? 0.0f : _samples.back().time; }
    const std::vector<Sample>& Samples() const { return _samples; }

    // The pose at time s into the lap, held at the ends; false for an empty lap.
    bool PoseAt(float time, Vector3& position, Quaternion& rotation) const;

    std::string Serialize() const;
    static GhostLap Parse(std::string_view text);

private:
    std::vector<Sample> _samples;
};

}  // namespace torvane
