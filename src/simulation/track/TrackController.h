#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/physics/PhysicsModifierData.h"
#include "simulation/track/BuiltTrack.h"
#include "simulation/track/ColliderEventTrigger.h"
#include "simulation/track/StartLightsController.h"
#include "simulation/track/TrackPhysics.h"
#include "simulation/track/TrackPoint.h"

namespace torvane {

// The engine component on a track's template that holds what the race needs of the track: the
// centre and ideal race lines, the lap rules, the surfaces, the spawn slots, the preview path,
// the restart trigger and the start lights, and the colliders it puts into a match's physics
// scene. Nothing changes once it is set up.
class TrackController : public platform::engine::ScriptBehaviour {
public:
    using TrackPoint = torvane::TrackPoint;
    using Points = std::vector<TrackPoint>;
    template <class T>
    using Ref = platform::engine::Ref<T>;

    TrackController() = default;
    TrackController(const TrackController&) = default;

    // Takes the race data of a built track and makes the child objects it stands on: the spawn
    // slots, the preview path, the trigger volumes and the start gantry, in the track's space.
    void Setup(std::shared_ptr<const BuiltTrack> track);
    // The two object templates the race spawns from, by resource name.
    void SetTemplateNames(std::string raceSpawnTemplate, std::string brakeArrowTemplate);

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
    const std::vector<Ref<ColliderEventTrigger>>& RestartRaceTrigger() const { return _restartRaceTrigger; }
    const std::vector<Ref<platform::engine::Transform>>& PreviewPath() const { return _previewPath; }
    const std::vector<Ref<platform::engine::Transform>>& SpawnSlots() const { return _spawnSlots; }
    const Ref<StartLightsController>& StartLights() const { return _startLights; }
    // Loaded anew on every call; none when the name is empty or names no template.
    std::shared_ptr<const platform::engine::ObjectTemplate> RaceSpawnPrefab() const;
    std::shared_ptr<const platform::engine::ObjectTemplate> BrakeArrowPrefab() const;

    // The build the controller was set up from; none before Setup.
    const std::shared_ptr<const BuiltTrack>& Built() const { return _built; }
    // Puts the road, the walls and the trigger volumes into a match's physics scene on its
    // track layer, placed where the controller's object stands. The result must not outlive
    // the scene; hand it to the scene as trigger listener to have the volumes raise their
    // events. None before Setup.
    std::unique_ptr<TrackPhysics> AddColliders(platform::engine::PhysicsScene& scene, int trackLayer) const;

protected:
    void OnCloned(const platform::engine::CloneMap& map) override;

private:
    std::shared_ptr<const BuiltTrack> _built;
    std::shared_ptr<const Points> _centerPathTrackPoints = std::make_shared<const Points>();
    std::shared_ptr<const Points> _idealPathTrackPoints = std::make_shared<const Points>();
    std::vector<platform::engine::Vector3> _centerPathVectors;
    std::vector<platform::engine::Vector3> _idealPathVectors;
    float _trackLength = 0.0f;
    std::vector<std::shared_ptr<const PhysicsModifierData>> _surfaceData;
    bool _countLaps = true;
    bool _isCircuit = true;
    std::vector<Ref<ColliderEventTrigger>> _restartRaceTrigger;
    std::vector<Ref<platform::engine::Transform>> _previewPath;
    std::vector<Ref<platform::engine::Transform>> _spawnSlots;
    std::string _raceSpawnTemplateName;
    std::string _brakeArrowTemplateName;
    // Every trigger volume's component, in the build's order.
    std::vector<Ref<ColliderEventTrigger>> _triggers;
    Ref<StartLightsController> _startLights;
};

}  // namespace torvane
