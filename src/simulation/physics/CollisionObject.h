#pragma once

#include "simulation/EngineTypes.h"
#include "simulation/physics/Matrix3x3.h"

namespace torvane {

// One body at one contact.
class CollisionObject {
public:
    CollisionObject() = default;
    CollisionObject(float mass, Vector3 collisionPoint, Vector3 contactPointRelativeVel, const Matrix3x3& inverseInertiaTensor)
        : _mass(mass),
          _inverseInertiaTensor(&inverseInertiaTensor),
          _collisionPoint(collisionPoint),
          _contactPointRelativeVel(contactPointRelativeVel) {}

    float Mass() const { return _mass; }  // kg
    // The body's own tensor, shared with its rigid body; none in an empty record.
    const Matrix3x3* InverseInertiaTensor() const { return _inverseInertiaTensor; }
    // Contact point minus the body's centre of mass, world axes.
    Vector3 CollisionPoint() const { return _collisionPoint; }
    // Velocity of the other body at the contact minus this body's there.
    Vector3 ContactPointRelativeVel() const { return _contactPointRelativeVel; }

private:
    float _mass = 0.0f;
    const Matrix3x3* _inverseInertiaTensor = nullptr;
    Vector3 _collisionPoint;
    Vector3 _contactPointRelativeVel;
};

}  // namespace torvane
