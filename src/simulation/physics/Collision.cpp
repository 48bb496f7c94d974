/*
 * Finds one contact point between a swept car box and a given collider, falling back to the box
 * centre.
 */
#include "simulation/physics/Collision.h"

namespace torvane {

using platform::engine::QueryTriggerInteraction;

Vector3 Collision::GetContactPoint(platform::engine::PhysicsScene& scene, Vector3 boxCenter, Vector3 boxSize, Quaternion boxRotation,
                                   const platform::engine::Collider& target, std::uint32_t layerMask, float maxDistance,
                                   std::span<platform::engine::RaycastHit> hits, Vector3 penetration, Vector3 colisionDir) {
    const Vector3 origin = boxCenter - penetration.Normalized();
    const int count =
        scene.BoxCast(origin, boxSize * 0.5f, colisionDir, hits, boxRotation, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    Vector3 result = boxCenter;
    // The loop runs on after a match, so the last entry for target in buffer order wins, whatever
    // its distance. Entries for other colliders, the car's own included, are passed over.
    for (int i = 0; i < count; ++i) {
        const auto& hit = hits[static_cast<size_t>(i)];
        if (hit.collider != &target) continue;
        result = hit.point == Vector3::Zero() ? boxCenter : hit.point;
    }
    return result;
}

}  // namespace torvane
