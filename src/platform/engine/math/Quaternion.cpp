/*
 * Builds, combines and reads back rotations stored as four floats, taking and returning angles in
 * degrees. The maths assumes unit length, so results built from a matrix, a direction pair or a
 * blend go through Normalize, which turns a near-zero quaternion into the identity. LookRotation
 * feeds an orthonormal basis to FromBasis, or hands over to FromToRotation when up gives no
 * sideways direction. Slerp and Lerp clamp t and pass on to their unclamped forms, and
 * RotateTowards turns a degree limit into a blend fraction with Angle before calling
 * SlerpUnclamped.
 */
#include "platform/engine/math/Quaternion.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/engine/math/MathHelpers.h"

namespace torvane::platform::engine {

namespace {

// The rotation whose matrix has the given orthonormal columns.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    // The trace equals 4w² - 1, so a positive one means w is large enough to divide by. Otherwise
    // the largest diagonal entry picks x, y or z as the divisor. Half a turn about Y has diagonal
    // (-1, 1, -1): the m11 branch gets s = 4 and y = 1, where the first branch would take the root
    // of 0.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    // Takes out the rounding error left in the basis vectors and the square root.
    return Quaternion::Normalize(q);
}

// Degrees folded into [0, 360); -0 and values that round up to 360 come back as 0.
float WrapDegrees(float degrees) {
    // One step is enough because EulerAngles passes atan2 results, which lie within [-180, 180]:
    // -90 becomes 270.
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in float, which would break
    // the half-open range.
    if (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    // Adding +0 turns -0 into +0 and leaves other values alone.
    return degrees + 0.0f;
}

}  // namespace

// The const overload also comes through here, so this switch is the one bounds check for both.
float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
    }
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // A quaternion holds the sine and cosine of half the turn, hence the 0.5. Euler(0, 90, 0)
    // gives roughly (0, 0.7071, 0, 0.7071).
    float hx = x * MathHelpers::Deg2Rad * 0.5f;
    float hy = y * MathHelpers::Deg2Rad * 0.5f;
    float hz = z * MathHelpers::Deg2Rad * 0.5f;
    Quaternion aboutX(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternion aboutY(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternion aboutZ(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    // The rightmost factor acts first. EulerAngles decomposes exactly this product, so the two
    // must change together.
    return aboutY * aboutX * aboutZ;
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalize(*this);
    // Entries of the rotation matrix R = Ry * Rx * Rz that the decomposition needs.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // With cx the cosine of the x angle, m10 = cx·sin z, m11 = cx·cos z and m12 = -sin x. The root
    // below is therefore |cx|, which keeps x within [-90, 90] before wrapping. Euler(100, 0, 0)
    // reads back as (80, 180, 180), the same rotation in other angles.
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float cosX = std::sqrt(m10 * m10 + m11 * m11);
    float angleX = std::atan2(-m12, cosX);
    float angleY;
    float angleZ;
    // Near cx = 0 the entries used in this branch all approach 0 and atan2 would return noise.
    if (cosX > 0.001f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        angleY = std::atan2(m02, m22);
        angleZ = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, so z takes 0.
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        // With z held at 0, m00 is cos y and m20 is -sin y. Euler(90, 30, 10) reads back as about
        // (90, 20, 0), because at that pitch only y - z matters.
        angleY = std::atan2(-m20, m00);
        angleZ = 0.0f;
    }
    return {WrapDegrees(angleX * MathHelpers::Rad2Deg), WrapDegrees(angleY * MathHelpers::Rad2Deg),
            WrapDegrees(angleZ * MathHelpers::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 unit = axis.Normalized();
    // Normalized returns zero for an axis too short to give a direction, so no turn is made. Other
    // lengths are accepted and don't affect the angle.
    if (unit == Vector3::Zero()) {
        return Identity();
    }
    float half = degrees * MathHelpers::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // Rounding can push w slightly past 1, and acos would then return NaN.
    float cosHalf = MathHelpers::Clamp(q.w, -1.0f, 1.0f);
    degrees = 2.0f * std::acos(cosHalf) * MathHelpers::Rad2Deg;
    float sinHalf = std::sqrt(1.0f - cosHalf * cosHalf);
    // The axis is the vector part divided by this sine, so it can't be recovered here. Setting
    // degrees to 0 also covers w = -1, where the formula gives 360.
    if (sinHalf < 0.000001f) {
        degrees = 0.0f;
        axis = Vector3::Right();
        return;
    }
    axis = Vector3(q.x / sinHalf, q.y / sinHalf, q.z / sinHalf);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        return Identity();
    }
    Vector3 right = Vector3::Cross(up, f).Normalized();
    if (right == Vector3::Zero()) {
        // Up along forward gives no plane to roll in; take the shortest turn instead.
        return FromToRotation(Vector3::Forward(), f);
    }
    // f and right are perpendicular unit vectors, so their cross product needs no normalising.
    // Looking along Right() gives a trace of 1 and about (0, 0.7071, 0, 0.7071), a 90 degree turn
    // about Y.
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        return Identity();
    }
    float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - kEpsilon) {
        return Identity();
    }
    // The cross product and 1 + dot both shrink to 0 here, leaving the general formula below
    // nothing to normalise.
    if (dot <= -1.0f + kEpsilon) {
        // Opposite directions: half a turn about any axis perpendicular to both.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // a lies along the X axis, so Up() is sure to be perpendicular enough to give an axis.
        if (axis.SqrMagnitude() < 0.000001f) {
            axis = Vector3::Cross(Vector3::Up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    Vector3 axis = Vector3::Cross(a, b);
    // The cross product has length sin θ and 1 + dot is 1 + cos θ, which are in the ratio sin(θ/2)
    // to cos(θ/2). Normalising thus yields the half-angle form without trigonometry: Right() to
    // Up() gives (0, 0, 1, 1), then 90 degrees about Z.
    return Normalize({axis.x, axis.y, axis.z, 1.0f + dot});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, MathHelpers::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    // q and -q are the same rotation. Flipping b when the dot product is negative makes the blend
    // take the shorter way.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa;
    float wb;
    // This also catches a dot product rounded above 1, which acos below couldn't take.
    if (dot > 0.9995f) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(dot);
        float sinTheta = std::sin(theta);
        // These weights make the angle grow evenly with t. For rotations 90 degrees apart, theta
        // is 45 degrees and t = 0.5 gives both weights about 0.541.
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Normalize({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, MathHelpers::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t;
    // The plain blend is shorter than unit length, so it must be rescaled. The angle isn't quite
    // even in t: a quarter of the way through a 90 degree turn gives about 21.6 degrees, not 22.5.
    return Normalize({wa * a.x + t * b.x, wa * a.y + t * b.y, wa * a.z + t * b.z, wa * a.w + t * b.w});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Avoids dividing by zero below, and snaps to the exact target once Angle counts the two as
    // equal.
    if (angle == 0.0f) {
        return to;
    }
    // A limit of 30 with 90 degrees to go gives t = 1/3, and the cap at 1 prevents overshoot. A
    // negative limit gives a negative t and turns away from the target.
    return SlerpUnclamped(from, to, MathHelpers::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Inverse(Quaternion rotation) {
    float sqrLength = Dot(rotation, rotation);
    if (sqrLength < MathHelpers::Epsilon) {
        return Identity();
    }
    // The conjugate over the squared length, so a quaternion of length other than 1 still
    // multiplies with its inverse to the identity.
    return {-rotation.x / sqrLength, -rotation.y / sqrLength, -rotation.z / sqrLength, rotation.w / sqrLength};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float dot = MathHelpers::Min(std::fabs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle between them, hence the factor 2. Taking its
    // absolute value makes q and -q zero degrees apart. Differences under roughly 0.16 degrees
    // report 0.
    return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * MathHelpers::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
    // The member Normalize, Normalized and the blends all rely on this one fallback for lengths
    // near zero.
    float length = std::sqrt(Dot(q, q));
    if (length < MathHelpers::Epsilon) {
        return Identity();
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

std::string Quaternion::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z),
                  static_cast<double>(w));
    return text;
}

bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon; }

}  // namespace torvane::platform::engine
