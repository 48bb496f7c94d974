#pragma once

#include <span>
#include <vector>

#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class IDrivenCar;

// A ground-plane direction and the weight it is added to a bot's heading with.
struct WeightedDirection {
    Vector2 direction;
    float weight = 0.0f;
};

// A car's world pose as the bots read it. The transform walks its parents on every read, so a
// bot step reads it once for all its actions.
struct BotPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 forward;

    static BotPose Of(const platform::engine::Transform& transform) {
        const Quaternion rotation = transform.rotation();
        return {transform.position(), rotation, rotation * Vector3::Forward()};
    }
};

// The ground-plane arithmetic and the scene queries the bots share.
namespace BotSensing {

// Half extents of the box ahead of the car that finds a wall to reverse from.
inline constexpr Vector3 ReverseBoxHalfExtents{1.0f, 0.25f, 5.0f};

// The horizontal part of a vector: (x, z).
constexpr Vector2 Ground(Vector3 v) { return {v.x, v.z}; }

// Signed angle in degrees from a to b, positive when a.x b.y - a.y b.x >= 0; 0 when either is
// of near-zero length. From a heading to the car's forward axis it is positive to the right.
inline float SignedAngle(Vector2 a, Vector2 b) { return Vector2::SignedAngle(a, b); }

// The wheel angle that swings the nose toward a steering angle's side at this forward speed:
// rolling backwards, the same wheel angle turns the car the other way.
inline float SteeringForTravel(float steeringAngle, float forwardSpeed) { return forwardSpeed < 0.0f ? -steeringAngle : steeringAngle; }

// The pull back toward the centre line: 0 up to 6 m from it, rising by 0.5 per metre.
inline float WallsWeight(float distance) { return MathHelpers::InverseLerp(2.0f, 0.0f, MathHelpers::Clamp(8.0f - distance, 0.0f, 8.0f)); }

// An obstacle's push on a car and the distance it was computed from.
struct AvoidPush {
    Vector3 force;
    float distance = 0.0f;
};

// normalise(p - o) x k / |p - o|^2; an obstacle at the position itself pushes nowhere. The
// distance is |p - o|, the one square root the push and the nearest-car choice share.
AvoidPush AvoidForce(Vector3 position, Vector3 obstacle, float forceConstant);

// The nearby cars in a box: colliders tagged "Player" or "Car" other than the car's own,
// in the order the scene lists them. friends is cleared first; nothing is allocated once it
// has the buffer's capacity.
void CollectFriends(IDrivenCar& car, Vector3 center, Vector3 halfExtents, Quaternion orientation, int carLayer,
                    std::span<platform::engine::Collider*> buffer, std::vector<const platform::engine::Collider*>& friends);

// Whether the box ahead of the car (1 m up, 5 m forward, oriented as the car) touches anything
// of the track layer, the layer just below the car object's.
bool ReverseBoxBlocked(IDrivenCar& car, const BotPose& pose, int carLayer, std::span<platform::engine::Collider*> buffer);

}  // namespace BotSensing

}  // namespace torvane
