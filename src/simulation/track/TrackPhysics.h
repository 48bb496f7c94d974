#pragma once

#include <unordered_map>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/track/ColliderEventTrigger.h"

namespace torvane {

// A track's colliders in one match's physics scene, and the router of the scene's trigger
// reports to the track's trigger components. The scene owns the colliders.
class TrackPhysics : public platform::engine::ITriggerListener {
public:
    using Trigger = platform::engine::Ref<ColliderEventTrigger>;

    explicit TrackPhysics(platform::engine::PhysicsScene& scene) : _scene(scene) {}

    void AddCollider(platform::engine::MeshCollider& collider) { _colliders.push_back(&collider); }
    void AddTrigger(platform::engine::BoxCollider& collider, Trigger trigger);

    // Reports on volumes of this track go to their component, with the other collider's tag;
    // others are ignored.
    void OnTrigger(platform::engine::TriggerPhase phase, platform::engine::Collider& trigger, platform::engine::Collider& other) override;

    platform::engine::PhysicsScene& Scene() const { return _scene; }
    // The road first, then the walls.
    const std::vector<platform::engine::MeshCollider*>& Colliders() const { return _colliders; }
    const std::vector<platform::engine::BoxCollider*>& TriggerColliders() const { return _triggerColliders; }

private:
    platform::engine::PhysicsScene& _scene;
    std::vector<platform::engine::MeshCollider*> _colliders;
    std::vector<platform::engine::BoxCollider*> _triggerColliders;
    std::unordered_map<const platform::engine::Collider*, Trigger> _triggers;
};

}  // namespace torvane
