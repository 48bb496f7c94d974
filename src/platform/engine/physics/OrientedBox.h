#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

namespace torvane::platform::engine {

// A box in world space: centre, three unit axes and the half extents along them.
struct OrientedBox {
    btVector3 center{0, 0, 0};
    btVector3 axis[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    btVector3 half{0, 0, 0};

    static OrientedBox From(const btVector3& center, const btQuaternion& rotation, const btVector3& half);

    // Interval of the box's projection on a direction.
    void Project(const btVector3& direction, btScalar& min, btScalar& max) const;
    void Bounds(btVector3& min, btVector3& max) const;
    OrientedBox Moved(const btVector3& offset) const;
};

// A triangle with the same projection interface as the box, for the separating-axis tests.
struct TriangleShape {
    btVector3 v[3];

    void Project(const btVector3& direction, btScalar& min, btScalar& max) const;
    btVector3 Normal() const { return (v[1] - v[0]).cross(v[2] - v[0]); }
};

}  // namespace torvane::platform::engine
