#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "simulation/track/ColliderEventTrigger.h"
#include "simulation/track/TrackPoint.h"
#include "simulation/track/TrackPose.h"

namespace torvane {

class PhysicsModifierData;

// The per-track data the race needs: the centre and ideal race lines, the lap rules, the
// surfaces, the spawn slots and the preview path. Built from the track's authored segments;
// nothing changes at run time.
class TrackController {
public:
    using TrackPoint = torvane::TrackPoint;
    using Points = std::vector<TrackPoint>;

    // The lines are shared with every car's trackers.
    const std::shared_ptr<const Points>& CenterPathTrackPoints() const { return _centerPathTrackPoints; }
    const std::shared_ptr<const Points>& IdealPathTrackPoints() const { return _idealPathTrackPoints; }
    const std::vector<platform::engine::Vector3>& CentarPath() const { return _centerPathVectors; }
    const std::vector<platform::engine::Vector3>& IdealPath() const { return _idealPathVectors; }
    // Metres of the centre line that are driven: the whole loop on a circuit, start to finish
    // on a point-to-point track.
    float TrackLength() const { return _trackLength; }
    // Indexed by the surface id under the car's rear wheels.
    const std::vector<std::shared_ptr<const PhysicsModifierData>>& GetSurfaceData() const { return _surfaceData; }
    bool CountLaps() const { return _countLaps; }
    bool IsCircuit() const { return _isCircuit; }
    const std::vector<std::shared_ptr<ColliderEventTrigger>>& RestartRaceTrigger() const { return _restartRaceTrigger; }
    const std::vector<TrackPose>& PreviewPath() const { return _previewPath; }
    const std::vector<TrackPose>& SpawnSlots() const { return _spawnSlots; }
    const std::string& RaceSpawnTemplateName() const { return _raceSpawnTemplateName; }
    const std::string& BrakeArrowTemplateName() const { return _brakeArrowTemplateName; }

private:
    friend class TrackBuilder;

    std::shared_ptr<const Points> _centerPathTrackPoints = std::make_shared<const Points>();
    std::shared_ptr<const Points> _idealPathTrackPoints = std::make_shared<const Points>();
    std::vector<platform::engine::Vector3> _centerPathVectors;
    std::vector<platform::engine::Vector3> _idealPathVectors;
    float _trackLength = 0.0f;
    std::vector<std::shared_ptr<const PhysicsModifierData>> _surfaceData;
    bool _countLaps = true;
    bool _isCircuit = true;
    std::vector<std::shared_ptr<ColliderEventTrigger>> _restartRaceTrigger;
    std::vector<TrackPose> _previewPath;
    std::vector<TrackPose> _spawnSlots;
    std::string _raceSpawnTemplateName;
    std::string _brakeArrowTemplateName;
};

}  // namespace torvane
