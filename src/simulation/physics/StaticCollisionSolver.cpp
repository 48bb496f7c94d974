/*
 * Finds the colliders near a car, keeps those its box penetrates and adds up a push-out and a
 * velocity change for each. The body is only read: the sums go back in the result, and applying
 * them is left to the caller. Position and rotation come from the collider, while velocities and
 * inertia come from the rigid body, so both must describe the same moment.
 */
#include "simulation/physics/StaticCollisionSolver.h"

#include "simulation/physics/Collision.h"
#include "simulation/physics/RigidBody.h"

namespace torvane {

using platform::engine::PhysicsScene;
using platform::engine::QueryTriggerInteraction;

StaticCollisionSolver::StaticCollisionSolver(PhysicsScene& scene) : _scene(scene) {}

CollisionResolution StaticCollisionSolver::SolveStaticCollision(CollisionEvent* onCollisionEnter,
                                                                const platform::engine::BoxCollider& playerCollider,
                                                                std::uint32_t collisionMask, float mass, const RigidBody& rb) {
    const Vector3 carPosition = playerCollider.Position();
    const Quaternion carRotation = playerCollider.Rotation();
    // The box centre is stored in the collider's own space, so it is scaled first, then rotated
    // and moved into the world.
    const Vector3 center = carPosition + carRotation * Vector3::Scale(playerCollider.Scale(), playerCollider.Center());
    Vector3 correction;
    Vector3 linear;
    Vector3 angular;
    bool hitWall = false;

    // With shared ground the query is also given the kept track and _around, a member that lives
    // on between calls.
    const int count = _ground != nullptr ? _scene.OverlapSphere(center, _castDistance, _collidersBuffer, collisionMask,
                                                                QueryTriggerInteraction::UseGlobal, _around, *_ground)
                                         : _scene.OverlapSphere(center, _castDistance, _collidersBuffer, collisionMask,
                                                                QueryTriggerInteraction::UseGlobal);
    for (int i = 0; i < count; ++i) {
        const platform::engine::Collider& other = *_collidersBuffer[static_cast<size_t>(i)];
        if (other.IsTrigger()) continue;
        // Any wall within the sphere sets the flag, touched or not.
        if (other.CompareTag("Wall")) hitWall = true;
        Vector3 direction;
        float depth = 0.0f;
        if (!PhysicsScene::ComputePenetration(other, other.Position(), other.Rotation(), playerCollider, carPosition, carRotation,
                                              direction, depth)) {
            continue;
        }
        // direction points from the car into the obstacle.
        const Vector3 contact = Collision::GetContactPoint(_scene, center, playerCollider.Size(), carRotation, other, collisionMask,
                                                           _castDistance, _collisionHits, direction * depth, direction);
        const Vector3 r = contact - center;
        // Velocity of the fixed obstacle as seen from the car's contact point, hence the minus
        // sign: driving into a wall at 10 m/s gives -10 along direction.
        const Vector3 u = -(rb.velocity + Vector3::Cross(rb.angularVelocity, r));
        const auto [dv, dw] = GetCollisionResponse(_e, CollisionObject(mass, r, u, rb.inverseInertiaMatrix), direction);
        // Each response starts from the same unchanged velocity of rb, so one obstacle's impulse
        // does not feed into the next.
        linear += dv;
        angular += dw;
        correction += -direction * depth;
        // Listeners run inside the loop, once per penetrated obstacle and before the caller has
        // the result. The normal they get points from the obstacle to the car.
        if (onCollisionEnter != nullptr) {
            CollisionInfo info;
            info.HitPoint = contact;
            info.HitNormal = -direction;
            onCollisionEnter->Invoke(info);
        }
    }
    CollisionResolution result;
    result.PositionCorrection = correction;
    result.LinearVelocityChange = linear;
    result.AngularVelocityChange = Vector3(0.0f, angular.y, 0.0f);
    result.HitWall = hitWall;
    return result;
}

std::pair<Vector3, Vector3> StaticCollisionSolver::GetCollisionResponse(float e, const CollisionObject& obj, Vector3 normal) {
    const Vector3 n = normal.Normalized();
    const Vector3 a = obj.InverseInertiaTensor()->Mult(Vector3::Cross(obj.CollisionPoint(), n));
    // The contact's readiness to turn the car. It is zero when the normal passes through the
    // centre and otherwise lowers the impulse.
    const float k = Vector3::Dot(Vector3::Cross(a, obj.CollisionPoint()), n);
    // Head-on at 10 m/s with 1000 kg and e = 0.6, k is 0 and j = 1.6 * 10 / 0.001 = 16000. The
    // change is -16 m/s along the normal, so the car leaves at 6 m/s.
    const float j = -((e + 1.0f) * Vector3::Dot(obj.ContactPointRelativeVel(), n)) / (1.0f / obj.Mass() + k);
    return {n * -(j / obj.Mass()), a * -j};
}

}  // namespace torvane
