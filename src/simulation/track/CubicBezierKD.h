#pragma once

#include <cmath>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "simulation/track/IBezierCoordinate.h"

namespace torvane {

// One cubic Bezier segment over a coordinate type; all channels of the coordinate follow the
// same Bezier weights. Immutable after construction; its approximate length is computed once.
template <IBezierCoordinate T>
struct CubicBezierKD {
    using Vector3 = platform::engine::Vector3;
    using Vector4 = platform::engine::Vector4;
    using Matrix4x4 = platform::engine::Matrix4x4;

    // Upper bound of SubdivisionsByDensity, so that a tiny density cannot overflow the count.
    static constexpr int kMaxSubdivisions = 65536;

    T p0;
    T p1;
    T p2;
    T p3;
    float approxLength = 0.0f;

    CubicBezierKD(T newP0, T newP1, T newP2, T newP3) : p0(newP0), p1(newP1), p2(newP2), p3(newP3) { UpdateLength(8); }

    float GetLength() const { return approxLength; }
    T GetPoint(float t) const { return Point(p0, p1, p2, p3, t); }

    static T Point(const T& p0, const T& p1, const T& p2, const T& p3, float t) {
        const float a = 1.0f - t;
        return p0.MultiplyScalar(a * (a * a))
            .Add(p1.MultiplyScalar(a * a * 3.0f * t))
            .Add(p2.MultiplyScalar(t * t * (a * 3.0f)))
            .Add(p3.MultiplyScalar(t * t * t));
    }

    // The derivative of every channel at t.
    static T Tangent(const T& p0, const T& p1, const T& p2, const T& p3, float t) {
        const float a = 1.0f - t;
        return p1.Subtract(p0)
            .MultiplyScalar(a * a * 3.0f)
            .Add(p2.Subtract(p1).MultiplyScalar(a * 6.0f * t))
            .Add(p3.Subtract(p2).MultiplyScalar(t * t * 3.0f));
    }

    static Matrix4x4 BezierToWorldSpace(const T& p0, const T& p1, const T& p2, const T& p3, float t) {
        return Point(p0, p1, p2, p3, t).BezierToWorld(Tangent(p0, p1, p2, p3, t));
    }

    // Steps for sampling at about one per density metres, at least 1. A density that is not a
    // positive number gives 1 step rather than an undefined count.
    int SubdivisionsByDensity(float density) const {
        if (!(density > 0.0f)) {
            return 1;
        }
        const float steps = std::nearbyint(approxLength / density);
        if (!(steps >= 1.0f)) {
            return 1;
        }
        return steps >= static_cast<float>(kMaxSubdivisions) ? kMaxSubdivisions : static_cast<int>(steps);
    }

    // Rows of a ribbon at t = 0, 1/steps, ... (t = 1 is left to the next segment), each row
    // spanning local x from -1 to +1 in subdivisions + 1 vertices. Absent lists are skipped.
    static void AppendSegmentVertices(int subdivisions, int steps, const Matrix4x4& baseTransform, const T& p0, const T& p1, const T& p2,
                                      const T& p3, std::vector<Vector3>* positions, std::vector<Vector3>* normals,
                                      std::vector<Vector4>* tangents) {
        if (steps <= 0 || subdivisions <= 0) {
            return;
        }
        for (int i = 0; i < steps; ++i) {
            const float t = (1.0f / static_cast<float>(steps)) * static_cast<float>(i);
            const Matrix4x4 m = BezierToWorldSpace(p0, p1, p2, p3, t) * baseTransform;
            for (int k = 0; k <= subdivisions; ++k) {
                const float s = (1.0f / static_cast<float>(subdivisions)) * static_cast<float>(k);
                const Vector3 local = Vector3(-1.0f, 0.0f, 0.0f) + Vector3(2.0f, 0.0f, 0.0f) * s;
                if (positions != nullptr) {
                    positions->push_back(m.MultiplyPoint(local));
                }
                if (normals != nullptr) {
                    normals->push_back(-m.MultiplyVector(Vector3(0.0f, 1.0f, 0.0f)).Normalized());
                }
                if (tangents != nullptr) {
                    tangents->push_back(Vector4(m.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f)), 0.0f));
                }
            }
        }
    }

    // The frame origins at t = 0, 1/steps, ...; the end point is never emitted.
    static void AppendSegmentWaypoints(int steps, const T& p0, const T& p1, const T& p2, const T& p3, std::vector<Vector3>& positions) {
        for (int i = 0; i < steps; ++i) {
            const float t = (1.0f / static_cast<float>(steps)) * static_cast<float>(i);
            positions.push_back(BezierToWorldSpace(p0, p1, p2, p3, t).MultiplyPoint(Vector3::Zero()));
        }
    }

    void AppendToSegmentVertices(int subdivisions, float density, const Matrix4x4& baseTransform, std::vector<Vector3>* positions,
                                 std::vector<Vector3>* normals, std::vector<Vector4>* tangents) const {
        AppendSegmentVertices(subdivisions, SubdivisionsByDensity(density), baseTransform, p0, p1, p2, p3, positions, normals, tangents);
    }

    void AppendToSegmentWaypoints(float density, std::vector<Vector3>& positions) const {
        AppendSegmentWaypoints(SubdivisionsByDensity(density), p0, p1, p2, p3, positions);
    }

private:
    // Chords through t = 0, 1/n, ..., (n-2)/n and then the end point: the sample at (n-1)/n is
    // never taken, and the first chord (start to t = 0) is empty.
    void UpdateLength(int iterations) {
        const Vector3 start = p0.WorldPoint();
        const Vector3 end = p3.WorldPoint();
        if (iterations < 2) {
            approxLength = (end - start).Magnitude();
            return;
        }
        approxLength = 0.0f;
        Vector3 previous = start;
        for (int i = 0; i <= iterations - 2; ++i) {
            const Vector3 q = GetPoint((1.0f / static_cast<float>(iterations)) * static_cast<float>(i)).WorldPoint();
            approxLength += (q - previous).Magnitude();
            previous = q;
        }
        approxLength += (end - previous).Magnitude();
    }
};

}  // namespace torvane
