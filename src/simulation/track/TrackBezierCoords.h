#pragma once

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// A track control coordinate: world position plus the three cross-section channels, all
// interpolated by the same Bezier weights.
struct TrackBezierCoords {
    using Vector3 = platform::engine::Vector3;
    using Matrix4x4 = platform::engine::Matrix4x4;
    using Quaternion = platform::engine::Quaternion;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Banking about the direction of travel, radians.
    float tilt = 0.0f;
    // Half-width of the cross-section, metres.
    float width = 0.0f;
    // Lateral shift of the cross-section along its local x axis, metres.
    float offset = 0.0f;

    constexpr TrackBezierCoords() = default;
    constexpr TrackBezierCoords(float newX, float newY, float newZ, float newTilt, float newWidth, float newOffset)
        : x(newX), y(newY), z(newZ), tilt(newTilt), width(newWidth), offset(newOffset) {}

    TrackBezierCoords Add(const TrackBezierCoords& b) const;
    TrackBezierCoords Subtract(const TrackBezierCoords& b) const;
    TrackBezierCoords MultiplyScalar(float f) const;
    Vector3 WorldPoint() const { return {x, y, z}; }
    // The cross-section frame at this point: local x scaled by the width, tilted about local z,
    // shifted by the offset, then local x, y, z mapped onto right, f x right and the tangent's
    // direction f. On a level track local +y points down.
    Matrix4x4 BezierToWorld(const TrackBezierCoords& tangent) const;

    TrackBezierCoords Negate() const;
    TrackBezierCoords Multiply(const TrackBezierCoords& b) const;
    // The axes of BezierToWorld for this value taken as a tangent.
    Vector3 WorldForward() const;
    Vector3 WorldRight() const;
    Vector3 WorldUp() const;
    Quaternion WorldRotation() const;
    // Distance between the positions; the other channels play no part.
    float EuclideanDistance(const TrackBezierCoords& b) const;
};

}  // namespace torvane
