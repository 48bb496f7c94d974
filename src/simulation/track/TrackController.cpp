/*
 * Turns a built track into the live objects of a race. Setup copies the race data and creates
 * spawn slots, preview points, trigger zones and start lights as children of the controller;
 * AddColliders then gives a physics scene the matching colliders and needs Setup to have run
 * first. Built triggers and live ones are paired by index throughout. Placed collider meshes come
 * from a process-wide list searched by track and pose, so several physics scenes can share them.
 * After cloning, OnCloned redirects the stored references through the clone map.
 */
#include "simulation/track/TrackController.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::ObjectTemplate;
using platform::engine::Transform;

namespace {

// The pose is relative to the parent, as it is written to the local position and rotation after
// parenting. Moving the track root therefore carries its slots, zones and lamps along.
Entity* Child(Transform& parent, const std::string& name, const TrackPose& pose = {}) {
    Entity* child = Entity::Create(name);
    child->transform()->SetParent(&parent, false);
    child->transform()->SetLocalPosition(pose.position);
    child->transform()->SetLocalRotation(pose.rotation);
    return child;
}

// An empty name means that no template was set and gives null without asking the loader.
std::shared_ptr<const ObjectTemplate> LoadTemplate(const std::string& name) { return name.empty() ? nullptr : ObjectTemplate::Load(name); }

// A track's collider meshes placed at one pose. Held weakly: the matches a server runs at once
// on one track share them, and they go with the last of those matches.
struct PlacedTrack {
    std::weak_ptr<const BuiltTrack> track;
    platform::engine::Vector3 position;
    platform::engine::Quaternion rotation;
    // Runs parallel to the track's colliders, one entry per index. An expired entry is built again
    // at the next request.
    std::vector<std::weak_ptr<const platform::engine::PlacedMesh>> meshes;
};

// Compares exactly, without tolerance: a nearly equal pose gets its own meshes rather than
// slightly misplaced ones. A quaternion and its negation count as different, which costs only a
// second entry.
bool SamePose(const PlacedTrack& placed, platform::engine::Vector3 position, platform::engine::Quaternion rotation) {
    const auto& p = placed.position;
    const auto& q = placed.rotation;
    return p.x == position.x && p.y == position.y && p.z == position.z && q.x == rotation.x && q.y == rotation.y && q.z == rotation.z &&
           q.w == rotation.w;
}

// One entry (none) for a malformed mesh, which was logged when it was refused.
std::vector<std::shared_ptr<const platform::engine::PlacedMesh>> PlaceColliders(const std::shared_ptr<const BuiltTrack>& track,
                                                                                platform::engine::Vector3 position,
                                                                                platform::engine::Quaternion rotation) {
    static std::mutex mutex;
    static std::vector<PlacedTrack> placedTracks;
    // Held during building as well, so two threads asking for the same track and pose cannot both
    // build its meshes.
    std::lock_guard lock(mutex);
    // Entries go when their track is gone. An entry whose track lives but whose meshes have
    // expired stays and is refilled below.
    std::erase_if(placedTracks, [](const PlacedTrack& placed) { return placed.track.expired(); });
    auto found = std::find_if(placedTracks.begin(), placedTracks.end(), [&](const PlacedTrack& placed) {
        return placed.track.lock() == track && SamePose(placed, position, rotation);
    });
    if (found == placedTracks.end()) {
        // Inserting may move the vector's storage, so the search result is replaced by the
        // iterator that insert returns.
        found = placedTracks.insert(placedTracks.end(), PlacedTrack{track, position, rotation, {}});
        found->meshes.resize(track->colliders.size());
    }
    // These strong references are what keeps the meshes alive for the caller, since the list
    // itself holds weak ones.
    std::vector<std::shared_ptr<const platform::engine::PlacedMesh>> meshes(track->colliders.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // With three colliders, the first request builds three meshes; a second at the same pose,
        // while those are alive, builds none.
        meshes[i] = found->meshes[i].lock();
        if (meshes[i] == nullptr) {
            // The built track holds the mesh; the placed one keeps the track rather than a copy.
            const std::shared_ptr<const platform::engine::TriangleMesh> mesh(track, &track->colliders[i].mesh);
            meshes[i] = platform::engine::PlacedMesh::Build(mesh, position, rotation);
            // A null result is stored too and locks to null again, so a refused mesh is tried anew
            // at the next request.
            found->meshes[i] = meshes[i];
        }
    }
    return meshes;
}

}  // namespace

// A null track creates nothing and leaves the controller without a built track, in which case
// AddColliders returns null.
void TrackController::Setup(std::shared_ptr<const BuiltTrack> track) {
    _built = std::move(track);
    if (_built == nullptr) {
        return;
    }
    const TrackRaceData& race = _built->race;
    _centerPathTrackPoints = race.centerPathTrackPoints;
    _idealPathTrackPoints = race.idealPathTrackPoints;
    _centerPathVectors = race.centerPathVectors;
    _idealPathVectors = race.idealPathVectors;
    _trackLength = race.trackLength;
    _countLaps = race.countLaps;
    _isCircuit = race.isCircuit;
    _surfaceData = _built->surfaces;

    Transform& root = *transform();
    Transform& slots = *Child(root, "SpawnSlots")->transform();
    _spawnSlots.clear();
    for (std::size_t i = 0; i < race.spawnSlots.size(); ++i) {
        _spawnSlots.emplace_back(Child(slots, "SpawnSlot" + std::to_string(i), race.spawnSlots[i])->transform());
    }
    Transform& preview = *Child(root, "PreviewPath")->transform();
    _previewPath.clear();
    for (std::size_t i = 0; i < race.previewPath.size(); ++i) {
        _previewPath.emplace_back(Child(preview, "PreviewPoint" + std::to_string(i), race.previewPath[i])->transform());
    }
    Transform& triggers = *Child(root, "Triggers")->transform();
    _triggers.clear();
    _restartRaceTrigger.clear();
    for (std::size_t i = 0; i < _built->triggers.size(); ++i) {
        const TrackTriggerVolume& volume = _built->triggers[i];
        // The zone carries only pose and event settings; its box is created in AddColliders, once
        // per physics scene.
        Entity* zone = Child(triggers, volume.name, {volume.center, volume.rotation});
        auto* trigger = zone->AddComponent<ColliderEventTrigger>();
        trigger->Setup(volume.enter, volume.stay, volume.exit, volume.tags);
        zone->SetActive(volume.active);
        // Inactive zones are listed as well, which keeps each index equal to that of the volume in
        // the built track.
        _triggers.emplace_back(trigger);
        // The first volume is the restart volume under the track.
        if (i == 0) _restartRaceTrigger.emplace_back(trigger);
    }
    Entity* gantry = Child(root, "StartLights");
    auto* lights = gantry->AddComponent<StartLightsController>();
    lights->_redLights.clear();
    for (std::size_t i = 0; i < _built->startLights.redLights.size(); ++i) {
        Entity* lamp = Child(*gantry->transform(), "Red" + std::to_string(i), _built->startLights.redLights[i]);
        // Lamps are created inactive, so the gantry starts with no light showing.
        lamp->SetActive(false);
        lights->_redLights.emplace_back(lamp);
    }
    Entity* green = Child(*gantry->transform(), "Green", _built->startLights.greenLight);
    green->SetActive(false);
    lights->_greenLights = green;
    _startLights = lights;
}

// Only the names are stored. The templates are loaded when RaceSpawnPrefab or BrakeArrowPrefab is
// called.
void TrackController::SetTemplateNames(std::string raceSpawnTemplate, std::string brakeArrowTemplate) {
    _raceSpawnTemplateName = std::move(raceSpawnTemplate);
    _brakeArrowTemplateName = std::move(brakeArrowTemplate);
}

std::shared_ptr<const ObjectTemplate> TrackController::RaceSpawnPrefab() const { return LoadTemplate(_raceSpawnTemplateName); }

std::shared_ptr<const ObjectTemplate> TrackController::BrakeArrowPrefab() const { return LoadTemplate(_brakeArrowTemplateName); }

std::unique_ptr<TrackPhysics> TrackController::AddColliders(platform::engine::PhysicsScene& scene, int trackLayer) const {
    if (_built == nullptr) {
        return nullptr;
    }
    auto physics = std::make_unique<TrackPhysics>(scene);
    const Transform& root = *transform();
    // The root's world pose is read once here, so the track must be in its final place before the
    // call. Entry i of the result belongs to collider i of the built track.
    const auto placed = PlaceColliders(_built, root.position(), root.rotation());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const TrackColliderData& data = _built->colliders[i];
        platform::engine::MeshCollider* collider = scene.CreateMesh(placed[i]);
        // A mesh the scene makes no collider from is skipped, and the rest keep their own tag
        // because the index still advances.
        if (collider == nullptr) {
            continue;
        }
        collider->SetTag(data.tag);
        collider->SetLayer(trackLayer);
        // This method is const, but the collider takes its owner as a mutable pointer.
        collider->SetOwner(const_cast<TrackController*>(this));
        physics->AddCollider(*collider);
    }
    // Bounded by both lists because each box takes its size from the volume and its pose and owner
    // from the live trigger at the same index.
    for (std::size_t i = 0; i < _built->triggers.size() && i < _triggers.size(); ++i) {
        const ColliderEventTrigger* trigger = _triggers[i].Get();
        if (trigger == nullptr) {
            continue;
        }
        const TrackTriggerVolume& volume = _built->triggers[i];
        // The box takes full edge lengths, so half extents of 2, 1 and 3 become 4, 2 and 6. It is
        // created around the origin and then posed.
        platform::engine::BoxCollider& box = scene.CreateBox(platform::engine::Vector3::Zero(), volume.halfExtents * 2.0f);
        box.SetTrigger(true);
        box.SetLayer(trackLayer);
        // World pose of the zone object, which already includes the pose of the track root.
        box.SetPose(trigger->transform()->position(), trigger->transform()->rotation());
        box.SetOwner(const_cast<ColliderEventTrigger*>(trigger));
        physics->AddTrigger(box, _triggers[i]);
    }
    return physics;
}

// The copied references still name the source's objects until they are mapped. Replacing them in
// place keeps order and length, so triggers still match their volumes by index. A new member that
// refers to a child object must be mapped here too.
void TrackController::OnCloned(const platform::engine::CloneMap& map) {
    for (auto& trigger : _restartRaceTrigger) trigger = map.Map(trigger);
    for (auto& trigger : _triggers) trigger = map.Map(trigger);
    for (auto& slot : _spawnSlots) slot = map.Map(slot);
    for (auto& point : _previewPath) point = map.Map(point);
    _startLights = map.Map(_startLights);
}

}  // namespace torvane
