/*
 * Detects overlapping car boxes, turns each pair into a flat push and impulse, and keeps the push
 * from crossing the track. GetCollisionInfo writes contact records, PairResolution computes both
 * cars' shares from a record, and ClampToTrack shortens a push. The step solve runs these over all
 * cars and adds to their caches, while ContactResponse runs them for one car and returns the sum.
 * Both use the same member buffers, so calls on one solver must not overlap.
 */
#include "simulation/physics/DynamicCollisionSolver.h"

#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/Collision.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RaycastHits.h"
#include "simulation/physics/RigidBody.h"

namespace torvane {

using platform::engine::PhysicsScene;
using platform::engine::QueryTriggerInteraction;

DynamicCollisionSolver::DynamicCollisionSolver(PhysicsScene& scene, const ILayerAssigner& layerAssigner)
    : _scene(scene), _carMask(LayerMask(layerAssigner.GetCarColliderLayer())), _groundMask(LayerMask(layerAssigner.GetTrackLayer())) {}

// The three passes must stay in this order. The clamp needs a car's complete sum: a car squeezed
// between two others gets a share from each pair, and only the total says where it would end up.
void DynamicCollisionSolver::AggregateCollisionsResolution(const FiniteArray<CarLogicCache*>& allCars) {
    // Detection, car by car; a pair found again replaces its record.
    for (int i = 0; i < allCars.Length(); ++i) {
        const int count = GetCollisionInfo(*allCars[i], allCars, _collisionResult, _carMask, true);
        // Stored before the next car's query, so that HasPair hides the pair from the other car
        // and its contact is raised from one side only.
        for (int k = 0; k < count; ++k) StorePair(_collisionResult[static_cast<size_t>(k)]);
    }
    // Response, pair by pair in the order they were found.
    for (int i = 0; i < _uniqueCount; ++i) AggregateCollisionResponse(_uniqueCollisionInfos[static_cast<size_t>(i)]);
    // Track clamp.
    for (int i = 0; i < allCars.Length(); ++i) ContinuousCollision(*allCars[i]);
    // The pairs are this step's only; the next step detects afresh.
    _uniqueCount = 0;
}

// Relies on the pair table being empty between solves; a leftover key would make GetCollisionInfo
// skip that contact.
CollisionResolution DynamicCollisionSolver::ContactResponse(CarLogicCache& carCache, const FiniteArray<CarLogicCache*>& allCars) {
    CollisionResolution sum;
    const int count = GetCollisionInfo(carCache, allCars, _collisionResult, _carMask, false);
    for (int k = 0; k < count; ++k) {
        // The querying car is always A in its own records, so element 0 is its share.
        const CollisionResolution own = PairResolution(_collisionResult[static_cast<size_t>(k)])[0];
        sum.PositionCorrection += own.PositionCorrection;
        sum.LinearVelocityChange += own.LinearVelocityChange;
        sum.AngularVelocityChange += own.AngularVelocityChange;
    }
    if (!(sum.PositionCorrection == Vector3::Zero())) ClampToTrack(carCache.CarPhysicalBody().CenterOfMass(), sum.PositionCorrection);
    return sum;
}

bool DynamicCollisionSolver::HasPair(int key) const {
    for (int i = 0; i < _uniqueCount; ++i) {
        if (_uniqueCollisionInfos[static_cast<size_t>(i)].CollisionFlag == key) return true;
    }
    return false;
}

// Replacing in place keeps the pair's position in the response order. A repeat can arise within
// one query when two colliders belong to the same other car, since the table is filled only after
// the query ends.
void DynamicCollisionSolver::StorePair(const CollisionInfo& info) {
    for (int i = 0; i < _uniqueCount; ++i) {
        if (_uniqueCollisionInfos[static_cast<size_t>(i)].CollisionFlag == info.CollisionFlag) {
            _uniqueCollisionInfos[static_cast<size_t>(i)] = info;
            return;
        }
    }
    // Distinct single bits of at most 8 cars make at most 28 keys.
    if (_uniqueCount < MaxCollisionSetSize) _uniqueCollisionInfos[static_cast<size_t>(_uniqueCount++)] = info;
}

int DynamicCollisionSolver::GetCollisionInfo(CarLogicCache& carCache, const FiniteArray<CarLogicCache*>& allCars,
                                             std::span<CollisionInfo> results, std::uint32_t collisionMask, bool raiseContacts) {
    ICarPhysicalBody& body = carCache.CarPhysicalBody();
    const platform::engine::BoxCollider& box = body.Collider();
    const Vector3 ground = body.GroundPosition();
    const Vector3 center = body.CenterOfMass();
    const Quaternion rotation = body.Rotation();
    // A coarse search around the box centre; ComputePenetration then decides which candidates
    // really overlap. The buffer limits it to 32 colliders, the car's own among them.
    const int found = _scene.OverlapSphere(center, _castDistance, _collidersBuffer, collisionMask, QueryTriggerInteraction::UseGlobal);
    int count = 0;
    for (int i = 0; i < found; ++i) {
        const platform::engine::Collider& other = *_collidersBuffer[static_cast<size_t>(i)];
        // Only the owner pointer is compared until the set vouches for it.
        auto* otherCache = static_cast<CarLogicCache*>(other.Owner());
        if (!allCars.Contains(otherCache)) continue;
        // The same whichever car asks: bits 1 and 4 give 5 both ways.
        const int key = carCache.BitId() | otherCache->BitId();
        if (HasPair(key) || &other == &box || other.IsTrigger()) continue;
        Vector3 direction;
        float distance = 0.0f;
        if (!PhysicsScene::ComputePenetration(other, other.Position(), other.Rotation(), box, ground, rotation, direction, distance)) {
            continue;
        }
        if (count >= static_cast<int>(results.size())) continue;  // beyond the eighth: dropped
        const Vector3 contact = Collision::GetContactPoint(_scene, center, box.Size(), rotation, other, collisionMask, _castDistance,
                                                           _collisionHits, direction * distance, direction);
        const RigidBody& rbA = carCache.Rb();
        const RigidBody& rbB = otherCache->Rb();
        // Lever arm from the centre of mass. Velocity at the contact is the linear velocity plus
        // angular velocity cross this arm, so a spinning car can strike even while its centre
        // stands still.
        const Vector3 rA = contact - body.CenterOfMass();
        const Vector3 vA = rbA.velocity + Vector3::Cross(rbA.angularVelocity, rA);
        const Vector3 rB = contact - otherCache->CarPhysicalBody().CenterOfMass();
        const Vector3 vB = rbB.velocity + Vector3::Cross(rbB.angularVelocity, rB);
        CollisionInfo& info = results[static_cast<size_t>(count)];
        info.CollisionFlag = key;
        info.HitPoint = contact;
        info.HitNormal = direction;
        info.HitDistance = distance;
        info.entityA = &carCache;
        info.entityB = otherCache;
        // The record keeps the address of the rigid body's inverse tensor, not a copy, so the body
        // must outlive the response pass. The relative velocity is stored from each car's own
        // side, hence the opposite signs.
        info.colA = CollisionObject(carCache.CurrentCarInfo().Mass(), rA, vB - vA, rbA.inverseInertiaMatrix);
        info.colB = CollisionObject(otherCache->CurrentCarInfo().Mass(), rB, vA - vB, rbB.inverseInertiaMatrix);
        // Both cars' listeners receive the same record, so entityA is the querying car even for
        // the other car's listener. They run before any response of this step is added.
        if (raiseContacts) {
            carCache.OnDynamicCollisionEnter.Invoke(info);
            otherCache->OnDynamicCollisionEnter.Invoke(info);
        }
        ++count;
    }
    return count;
}

void DynamicCollisionSolver::AggregateCollisionResponse(const CollisionInfo& info) {
    const auto [a, b] = PairResolution(info);
    info.entityA->AggregateCollisionResponse(a);
    info.entityB->AggregateCollisionResponse(b);
}

// The impulse is solved in 3D, then only horizontal motion and yaw are kept, so a contact cannot
// lift or tip a car. A penetration of (0.4, 0.3, 0) moves A by (-0.2, 0, 0) and B by (0.2, 0, 0).
std::array<CollisionResolution, 2> DynamicCollisionSolver::PairResolution(const CollisionInfo& info) const {
    const auto [dvA, dwA, dvB, dwB] = GetCollisionResponse(_e, info.colA, info.colB, info.HitNormal);
    const Vector3 penetration = info.HitNormal * info.HitDistance;
    const Vector3 flat(penetration.x, 0.0f, penetration.z);
    CollisionResolution a;
    a.PositionCorrection = flat * -0.5f;
    a.LinearVelocityChange = Vector3(dvA.x, 0.0f, dvA.z);
    a.AngularVelocityChange = Vector3(0.0f, dwA.y, 0.0f);
    CollisionResolution b;
    b.PositionCorrection = flat * 0.5f;
    b.LinearVelocityChange = Vector3(dvB.x, 0.0f, dvB.z);
    b.AngularVelocityChange = Vector3(0.0f, dwB.y, 0.0f);
    return {a, b};
}

std::array<Vector3, 4> DynamicCollisionSolver::GetCollisionResponse(float e, const CollisionObject& a, const CollisionObject& b,
                                                                    Vector3 n) {
    const Vector3 rA = a.CollisionPoint();
    const Vector3 rB = b.CollisionPoint();
    const float mA = a.Mass();
    const float mB = b.Mass();
    const Vector3 iA = a.InverseInertiaTensor()->Mult(Vector3::Cross(rA, n));
    const Vector3 iB = b.InverseInertiaTensor()->Mult(Vector3::Cross(rB, n));
    // The rotational share of the contact's resistance to the impulse. It is zero when both arms
    // are parallel to n, as in a hit straight through the centres.
    const float k = Vector3::Dot(Vector3::Cross(iA, rA) + Vector3::Cross(iB, rB), n);
    // For two 1000 kg cars closing at 10 m/s with k = 0, j = 1.4 * 10 / 0.002 = 7000, so each
    // changes by 7 m/s. If B stood still, A goes from 10 to 3 and B to 7, parting at 4 m/s, which
    // is 0.4 of the closing speed.
    const float j = -(e + 1.0f) * Vector3::Dot(a.ContactPointRelativeVel(), n) / (1.0f / mA + 1.0f / mB + k);
    return {n * -(j / mA), iA * -j, n * (j / mB), iB * j};
}

void DynamicCollisionSolver::ContinuousCollision(CarLogicCache& logicCache) {
    CollisionResolution resolution = logicCache.GetCollisionResolution();
    const Vector3 correction = resolution.PositionCorrection;
    if (correction == Vector3::Zero()) return;
    if (!ClampToTrack(logicCache.CarPhysicalBody().CenterOfMass(), resolution.PositionCorrection)) return;
    // The clamp worked on a local copy, so the shortened push has to be written back.
    logicCache.SetCollisionResolution(resolution);
}

bool DynamicCollisionSolver::ClampToTrack(Vector3 from, Vector3& correction) {
    const int count =
        _scene.Raycast(from, correction, _collisionHits, correction.Magnitude(), _groundMask, QueryTriggerInteraction::Ignore);
    if (count == 0) return false;
    const float distance = _collisionHits[static_cast<size_t>(ClosestHitIndex(_collisionHits, count))].distance;
    // A hit at 1.0 m leaves a push of 0.75 m. A hit nearer than 0.25 m gives a negative length,
    // which moves the car back from the track: 0.1 m gives -0.15 m.
    correction = correction.Normalized() * (distance - 0.25f);
    return true;
}

}  // namespace torvane
