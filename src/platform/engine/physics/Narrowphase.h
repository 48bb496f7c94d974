#pragma once

#include "platform/engine/physics/OrientedBox.h"

// Exact tests between boxes, spheres, rays and triangles. Boxes are closed-form separating-axis
// tests rather than Bullet's margin-based GJK, so depths and times of impact are exact to float
// precision and the same on every machine that runs the same code.
namespace torvane::platform::engine::narrowphase {

// A segment from origin along a unit direction; an origin inside the box does not hit it.
bool RayBox(const OrientedBox& box, const btVector3& origin, const btVector3& direction, btScalar maxDistance, btScalar& distance,
            btVector3& normal);

bool SphereBox(const btVector3& center, btScalar radius, const OrientedBox& box);
bool SphereTriangle(const btVector3& center, btScalar radius, const TriangleShape& triangle);

bool Overlap(const OrientedBox& a, const OrientedBox& b);
bool Overlap(const OrientedBox& a, const TriangleShape& b);

// The shortest translation of `a` that separates it from `b`: a unit direction and a depth.
// Touching is not penetrating.
bool Penetration(const OrientedBox& a, const OrientedBox& b, btVector3& direction, btScalar& depth);
bool Penetration(const OrientedBox& a, const TriangleShape& b, btVector3& direction, btScalar& depth);

// First contact of `a` moving by `displacement` with `b`, for a pair that is apart at the start.
// fraction in [0, 1] of the displacement; normal points from b toward a; point is the centre of
// the touching features, and area the area they share when two faces meet (0 otherwise).
struct SweepHit {
    btScalar fraction = 0;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    btScalar area = 0;
};
bool Sweep(const OrientedBox& a, const btVector3& displacement, const OrientedBox& b, SweepHit& hit);
bool Sweep(const OrientedBox& a, const btVector3& displacement, const TriangleShape& b, SweepHit& hit);

}  // namespace torvane::platform::engine::narrowphase
