/*
 * Holds the scene queries and the repulsion formula that the bots' steering and reversing build
 * on. The queries write into a buffer supplied by the caller, and the friends list keeps pointers
 * to the scene's colliders without owning them.
 */
#include "driving/bots/BotSensing.h"

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/Transform.h"
#include "simulation/ILayerAssigner.h"

namespace torvane::BotSensing {

using platform::engine::Collider;
using platform::engine::QueryTriggerInteraction;

AvoidPush AvoidForce(Vector3 position, Vector3 obstacle, float forceConstant) {
    const Vector3 offset = position - obstacle;
    const float distance = offset.Magnitude();
    // Normalising gives zero at 1e-5 and below; without this the magnitude would be infinite.
    if (distance <= Vector3::kEpsilon) return {Vector3::Zero(), distance};
    // What Normalized() gives above that length, without taking the root again.
    const Vector3 unit(offset.x / distance, offset.y / distance, offset.z / distance);
    // The push fades with the square of the distance: a constant of 4 gives 1 at 2 m and 0.25 at 4
    // m.
    return {unit * (forceConstant / (distance * distance)), distance};
}

void CollectFriends(IDrivenCar& car, Vector3 center, Vector3 halfExtents, Quaternion orientation, int carLayer, std::span<Collider*> buffer,
                    std::vector<const Collider*>& friends) {
    friends.clear();
    const int count = car.Scene().OverlapBox(center, halfExtents, buffer, orientation, LayerMask(carLayer), QueryTriggerInteraction::Ignore,
                                             &car.BodyCollider());
    // Only the first count entries belong to this query; the rest of the buffer may hold pointers
    // from an earlier one.
    for (int i = 0; i < count; ++i) {
        const Collider* collider = buffer[static_cast<std::size_t>(i)];
        if (collider->CompareTag("Player") || collider->CompareTag("Car")) friends.push_back(collider);
    }
}

bool ReverseBoxBlocked(IDrivenCar& car, const BotPose& pose, int carLayer, std::span<Collider*> buffer) {
    // The offset upward follows the car's tilt. With the half extents, the box on a level car
    // spans 0 to 10 m ahead, 1 m to each side and 0.75 to 1.25 m above its position.
    const Vector3 center = pose.position + pose.rotation * Vector3::Up() + pose.forward * 5.0f;
    const int count = car.Scene().OverlapBox(center, ReverseBoxHalfExtents, buffer, pose.rotation, LayerMask(carLayer - 1),
                                             QueryTriggerInteraction::Ignore);
    return count > 0;
}

}  // namespace torvane::BotSensing
