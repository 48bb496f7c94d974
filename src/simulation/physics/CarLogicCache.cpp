/*
 * Links a car's physics objects for the collision solvers and sums the collision results reported
 * for it.
 */
#include "simulation/physics/CarLogicCache.h"

namespace torvane {

// Stores addresses only, so the objects must outlive the cache; until this call the reference
// getters would dereference null.
void CarLogicCache::Setup(torvane::CarInfo& baseInfo, torvane::CarInfo& currentInfo, torvane::CarLogic& carLogic, ICarPhysicalBody& body,
                          int bitId, RigidBody& rb) {
    _baseCarInfo = &baseInfo;
    _currentCarInfo = &currentInfo;
    _carLogic = &carLogic;
    _carPhysicalBody = &body;
    _bitId = bitId;
    _rb = &rb;
}

// Contacts add up rather than the largest winning: two corrections of 0.1 m in the same direction
// move the car 0.2 m.
void CarLogicCache::AggregateCollisionResponse(const CollisionResolution& resolution) {
    _collisionResolution.PositionCorrection += resolution.PositionCorrection;
    _collisionResolution.LinearVelocityChange += resolution.LinearVelocityChange;
    _collisionResolution.AngularVelocityChange += resolution.AngularVelocityChange;
    _collisionResolution.HitWall = _collisionResolution.HitWall || resolution.HitWall;
}

void CarLogicCache::ResetCollisionResolution() {
    _collisionResolution.PositionCorrection = Vector3::Zero();
    _collisionResolution.LinearVelocityChange = Vector3::Zero();
    _collisionResolution.AngularVelocityChange = Vector3::Zero();
}

}  // namespace torvane
