/*
 * Builds a race's track from its template: it instantiates the object, checks that the controller
 * has what a race needs, sets the layer and only then adds the colliders. Failures return nothing
 * and put the reason in error.
 */
#include "race/RaceTrack.h"

#include "config/tours/TrackData.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Object;

std::optional<RaceTrack> RaceTrack::Load(const TrackData& track, platform::engine::Transform* parent, platform::engine::PhysicsScene& scene,
                                         const ILayerAssigner& layers, std::string& error) {
    const auto original = platform::engine::ObjectTemplate::Load(track.TrackControllerName());
    if (!original) {
        error = "no track template \"" + track.TrackControllerName() + "\"";
        return std::nullopt;
    }
    Entity* instance = Object::Instantiate(*original, parent);
    auto* controller = instance->GetComponentInChildren<TrackController>(true);
    if (controller == nullptr || controller->Built() == nullptr || controller->SpawnSlots().empty() ||
        controller->CenterPathTrackPoints()->size() < 2) {
        // The instance already hangs under the parent, so it is destroyed here rather than left
        // behind as an unusable track.
        Object::Destroy(instance);
        error = "the track could not be built";
        return std::nullopt;
    }
    const int trackLayer = layers.GetTrackLayer();
    // The root's layer stands for the whole object: if it already matches, the parts are not
    // visited.
    if (instance->layer() != trackLayer) {
        for (auto* part : instance->GetComponentsInChildren<platform::engine::Transform>(true)) part->entity()->SetLayer(trackLayer);
    }
    RaceTrack loaded;
    loaded.Controller = controller;
    loaded.Physics = controller->AddColliders(scene, trackLayer);
    return loaded;
}

}  // namespace torvane
