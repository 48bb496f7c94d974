/*
 * Does the arithmetic that lets a Bezier curve blend position, tilt, width and offset together,
 * and turns a point with its tangent into a cross-section frame. The arithmetic works on each of
 * the six channels separately, while the direction methods read only x, y and z.
 */
#include "simulation/track/TrackBezierCoords.h"

#include <cmath>

#include "platform/engine/math/Vector4.h"

namespace torvane {

using platform::engine::Vector4;

TrackBezierCoords TrackBezierCoords::Add(const TrackBezierCoords& b) const {
    return {x + b.x, y + b.y, z + b.z, tilt + b.tilt, width + b.width, offset + b.offset};
}

TrackBezierCoords TrackBezierCoords::Subtract(const TrackBezierCoords& b) const {
    return {x - b.x, y - b.y, z - b.z, tilt - b.tilt, width - b.width, offset - b.offset};
}

TrackBezierCoords TrackBezierCoords::MultiplyScalar(float f) const { return {x * f, y * f, z * f, tilt * f, width * f, offset * f}; }

TrackBezierCoords TrackBezierCoords::Negate() const { return {-x, -y, -z, -tilt, -width, -offset}; }

TrackBezierCoords TrackBezierCoords::Multiply(const TrackBezierCoords& b) const {
    return {x * b.x, y * b.y, z * b.z, tilt * b.tilt, width * b.width, offset * b.offset};
}

TrackBezierCoords::Matrix4x4 TrackBezierCoords::BezierToWorld(const TrackBezierCoords& tangent) const {
    const Vector3 pos(x, y, z);
    const Vector3 f = Vector3(tangent.x, tangent.y, tangent.z).Normalized();
    // A vertical or zero tangent has no cross product with up, so the frame needs a tangent with
    // some horizontal part. For f = (0, 0, 1), r is (-1, 0, 0) and u is (0, -1, 0).
    const Vector3 r = Vector3::Cross(f, Vector3::Up()).Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    const float c = std::cos(tilt);
    const float s = std::sin(tilt);

    // Only the rows that differ are written, so this relies on a new Matrix4x4 being the identity.
    Matrix4x4 scale;
    scale.SetRow(0, Vector4(width, 0.0f, 0.0f, 0.0f));
    Matrix4x4 rotation;
    rotation.SetRow(0, Vector4(c, -s, 0.0f, 0.0f));
    rotation.SetRow(1, Vector4(s, c, 0.0f, 0.0f));
    Matrix4x4 shift;
    shift.SetRow(0, Vector4(1.0f, 0.0f, 0.0f, offset));
    Matrix4x4 frame;
    frame.SetRow(0, Vector4(r.x, u.x, f.x, pos.x));
    frame.SetRow(1, Vector4(r.y, u.y, f.y, pos.y));
    frame.SetRow(2, Vector4(r.z, u.z, f.z, pos.z));
    // The rightmost matrix acts first. The offset comes after scale and tilt, so it stays in
    // metres and runs along the untilted r: with width 5, tilt 0 and offset 1, local (1, 0, 0)
    // ends at pos + 6r.
    return frame * (shift * (rotation * scale));
}

TrackBezierCoords::Vector3 TrackBezierCoords::WorldForward() const { return Vector3(x, y, z).Normalized(); }

TrackBezierCoords::Vector3 TrackBezierCoords::WorldRight() const { return Vector3::Cross(Vector3(x, y, z), Vector3::Up()).Normalized(); }

TrackBezierCoords::Vector3 TrackBezierCoords::WorldUp() const {
    const Vector3 v(x, y, z);
    // This is the same double cross product as u in BezierToWorld, so on a level tangent it points
    // down.
    return Vector3::Cross(v, Vector3::Cross(v, Vector3::Up())).Normalized();
}

TrackBezierCoords::Quaternion TrackBezierCoords::WorldRotation() const {
    const Vector3 v(x, y, z);
    return Quaternion::LookRotation(v, Vector3::Cross(v, Vector3::Cross(v, Vector3::Up())));
}

float TrackBezierCoords::EuclideanDistance(const TrackBezierCoords& b) const { return Vector3(b.x - x, b.y - y, b.z - z).Magnitude(); }

}  // namespace torvane
