#pragma once

#include "simulation/EngineTypes.h"

namespace torvane {

// What a collision does to one body: position += correction, velocity += linear change,
// angular velocity += angular change.
struct CollisionResolution {
    Vector3 PositionCorrection;     // m
    Vector3 LinearVelocityChange;   // m/s
    Vector3 AngularVelocityChange;  // rad/s
    // A non-trigger collider tagged "Wall" lay within the static solver's search sphere.
    bool HitWall = false;

    // All three vectors exactly zero (-0 counts as 0); HitWall plays no part.
    bool IsEmpty() const { return IsZero(PositionCorrection) && IsZero(LinearVelocityChange) && IsZero(AngularVelocityChange); }

private:
    static bool IsZero(Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
};

}  // namespace torvane
