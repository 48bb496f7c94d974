#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/physics/CollisionInfo.h"
#include "simulation/physics/CollisionObject.h"
#include "simulation/physics/CollisionResolution.h"

namespace torvane {

class RigidBody;

// Pushes a car out of the track colliders its box penetrates and changes its velocity by a
// restitution impulse against each. Collisions change only the car's yaw rate, never its
// pitch or roll rate.
class StaticCollisionSolver {
public:
    explicit StaticCollisionSolver(platform::engine::PhysicsScene& scene);
    StaticCollisionSolver(const StaticCollisionSolver&) = delete;
    StaticCollisionSolver& operator=(const StaticCollisionSolver&) = delete;

    // The track kept around the car by its wheels; without it every step walks the track.
    void ShareGround(const platform::engine::PhysicsScene::RayCandidates& ground) { _ground = &ground; }
    // onCollisionEnter may be null; mass is the car's base mass in kg.
    CollisionResolution SolveStaticCollision(CollisionEvent* onCollisionEnter, const platform::engine::BoxCollider& playerCollider,
                                             std::uint32_t collisionMask, float mass, const RigidBody& rb);

private:
    // Impulse against an immovable body: (linear velocity change, angular velocity change).
    static std::pair<Vector3, Vector3> GetCollisionResponse(float e, const CollisionObject& obj, Vector3 normal);

    platform::engine::PhysicsScene& _scene;
    const platform::engine::PhysicsScene::RayCandidates* _ground = nullptr;
    platform::engine::PhysicsScene::SphereCandidates _around;
    std::array<platform::engine::Collider*, 32> _collidersBuffer{};
    std::array<platform::engine::RaycastHit, 4> _collisionHits{};
    float _castDistance = 5.0f;  // m: radius of the overlap sphere and length of the contact sweep
    float _e = 0.6f;             // restitution
};

}  // namespace torvane
