/*
 * Turns a centre, rotation and half extents into a world-space box, and gives boxes and triangles
 * the projections that separating-axis tests compare.
 */
#include "platform/engine/physics/OrientedBox.h"

#include <LinearMath/btMatrix3x3.h>

namespace torvane::platform::engine {

OrientedBox OrientedBox::From(const btVector3& center, const btQuaternion& rotation, const btVector3& half) {
    OrientedBox box;
    box.center = center;
    const btMatrix3x3 basis(rotation);
    for (int i = 0; i < 3; ++i) box.axis[i] = basis.getColumn(i);
    box.half = half;
    return box;
}

void OrientedBox::Project(const btVector3& direction, btScalar& min, btScalar& max) const {
    const btScalar c = center.dot(direction);
    // Each axis adds its half extent times the absolute cosine to the direction: half extents 1,
    // 2, 3 along x, y, z reach 2 on direction y. A direction that is not unit length scales the
    // interval.
    const btScalar r =
        half[0] * btFabs(axis[0].dot(direction)) + half[1] * btFabs(axis[1].dot(direction)) + half[2] * btFabs(axis[2].dot(direction));
    min = c - r;
    max = c + r;
}

void OrientedBox::Bounds(btVector3& min, btVector3& max) const {
    btVector3 extent;
    for (int i = 0; i < 3; ++i) {
        // The same sum as in Project, taken along one world axis.
        extent[i] = half[0] * btFabs(axis[0][i]) + half[1] * btFabs(axis[1][i]) + half[2] * btFabs(axis[2][i]);
    }
    min = center - extent;
    max = center + extent;
}

OrientedBox OrientedBox::Moved(const btVector3& offset) const {
    OrientedBox moved = *this;
    moved.center += offset;
    return moved;
}

void TriangleShape::Project(const btVector3& direction, btScalar& min, btScalar& max) const {
    const btScalar a = v[0].dot(direction);
    const btScalar b = v[1].dot(direction);
    const btScalar c = v[2].dot(direction);
    min = btMin(a, btMin(b, c));
    max = btMax(a, btMax(b, c));
}

}  // namespace torvane::platform::engine
