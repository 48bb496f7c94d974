#include "platform/engine/physics/Narrowphase.h"

#include <limits>

namespace torvane::platform::engine::narrowphase {

namespace {

constexpr btScalar Infinity = std::numeric_limits<btScalar>::infinity();
// Features closer than this along a contact normal touch together (face or edge contact).
constexpr btScalar FeatureTolerance = btScalar(1e-3);
// An edge-edge axis must beat the best face axis by this much to be chosen: face contacts are
// preferred so that resting boxes do not flip between nearly equal directions.
constexpr btScalar EdgeRelativeTolerance = btScalar(0.98);
constexpr btScalar EdgeAbsoluteTolerance = btScalar(1e-4);

// Offers a candidate axis of the separating-axis test, normalised; a near-zero candidate
// (parallel edges) is covered by the face axes and skipped. False when the visit stops.
template <typename Visit>
bool Offer(const btVector3& candidate, bool edge, Visit& visit) {
    const btScalar length2 = candidate.length2();
    if (length2 < btScalar(1e-12)) return true;
    return visit(candidate / btSqrt(length2), edge);
}

// The candidate axes of two boxes, each made only when the one before did not end the visit:
// most pairs a query finds are apart on one of the first few. visit(axis, edge) returns false
// to stop; the result says whether every axis was visited.
template <typename Visit>
bool EachAxis(const OrientedBox& a, const OrientedBox& b, Visit&& visit) {
    for (const btVector3& axis : a.axis) {
        if (!Offer(axis, false, visit)) return false;
    }
    for (const btVector3& axis : b.axis) {
        if (!Offer(axis, false, visit)) return false;
    }
    for (const btVector3& u : a.axis) {
        for (const btVector3& w : b.axis) {
            if (!Offer(u.cross(w), true, visit)) return false;
        }
    }
    return true;
}

// The same for a box and a triangle: the triangle's normal first, then the box's faces, then
// the edge pairs.
template <typename Visit>
bool EachAxis(const OrientedBox& a, const TriangleShape& b, Visit&& visit) {
    if (!Offer(b.Normal(), false, visit)) return false;
    for (const btVector3& axis : a.axis) {
        if (!Offer(axis, false, visit)) return false;
    }
    // The triangle's unit edges, worked out once for the three box axes.
    const btVector3 edges[3] = {b.v[1] - b.v[0], b.v[2] - b.v[1], b.v[0] - b.v[2]};
    btVector3 units[3];
    int unitCount = 0;
    for (const btVector3& e : edges) {
        const btScalar length2 = e.length2();
        if (length2 < btScalar(1e-12)) continue;
        units[unitCount++] = e / btSqrt(length2);
    }
    for (const btVector3& u : a.axis) {
        for (int i = 0; i < unitCount; ++i) {
            if (!Offer(u.cross(units[i]), true, visit)) return false;
        }
    }
    return true;
}

// Whether a unit axis separates the two shapes' projections.
template <typename B>
bool Separates(const OrientedBox& a, const B& b, const btVector3& axis) {
    btScalar minA, maxA, minB, maxB;
    a.Project(axis, minA, maxA);
    b.Project(axis, minB, maxB);
    return maxA < minB || maxB < minA;
}

enum class FaceAxesVerdict { Apart, Overlapping, Unsure };

// The cheap part of the box-box test, in a's frame with the rotation between the boxes computed
// once: b clearly apart from a on a face axis of either box, b clearly inside a, or b's centre
// pulled into a clearly inside b as well (a point both hold). "Clearly" is by a margin well
// above the rounding of either computation, so the full test would give the same answer; only
// boxes near touching are left to it.
FaceAxesVerdict ClassifyOnFaceAxes(const OrientedBox& a, const OrientedBox& b) {
    const btVector3 offset = b.center - a.center;
    btVector3 farthest = a.center.absolute();
    farthest.setMax(b.center.absolute());
    const btScalar scale =
        btMax(farthest.x(), btMax(farthest.y(), farthest.z())) + a.half[0] + a.half[1] + a.half[2] + b.half[0] + b.half[1] + b.half[2];
    const btScalar margin = scale * btScalar(4e-5);
    btScalar rotation[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) rotation[i][j] = btFabs(a.axis[i].dot(b.axis[j]));
    }
    bool inside = true;
    btVector3 common = a.center;
    for (int i = 0; i < 3; ++i) {
        const btScalar along = offset.dot(a.axis[i]);
        const btScalar distance = btFabs(along);
        const btScalar reachB = b.half[0] * rotation[i][0] + b.half[1] * rotation[i][1] + b.half[2] * rotation[i][2];
        if (distance > a.half[i] + reachB + margin) return FaceAxesVerdict::Apart;
        inside = inside && distance + reachB < a.half[i] - margin;
        const btScalar limit = a.half[i] - btScalar(2) * margin;
        common += a.axis[i] * btMax(-limit, btMin(along, limit));
    }
    if (inside) return FaceAxesVerdict::Overlapping;
    for (int j = 0; j < 3; ++j) {
        const btScalar distance = btFabs(offset.dot(b.axis[j]));
        const btScalar reachA = a.half[0] * rotation[0][j] + a.half[1] * rotation[1][j] + a.half[2] * rotation[2][j];
        if (distance > b.half[j] + reachA + margin) return FaceAxesVerdict::Apart;
    }
    if (a.half.x() > btScalar(2) * margin && a.half.y() > btScalar(2) * margin && a.half.z() > btScalar(2) * margin) {
        const btVector3 fromB = common - b.center;
        bool shared = true;
        for (int j = 0; j < 3; ++j) shared = shared && btFabs(fromB.dot(b.axis[j])) < b.half[j] - margin;
        if (shared) return FaceAxesVerdict::Overlapping;
    }
    return FaceAxesVerdict::Unsure;
}

template <typename B>
bool PenetrationOnAxes(const OrientedBox& a, const B& b, btVector3& direction, btScalar& depth) {
    btScalar bestFace = Infinity;
    btVector3 faceDirection(0, 0, 0);
    btScalar bestEdge = Infinity;
    btVector3 edgeDirection(0, 0, 0);
    const bool overlapping = EachAxis(a, b, [&](const btVector3& axis, bool edge) {
        btScalar minA, maxA, minB, maxB;
        a.Project(axis, minA, maxA);
        b.Project(axis, minB, maxB);
        const btScalar forward = maxB - minA;   // moving a along +axis by this separates
        const btScalar backward = maxA - minB;  // moving a along -axis by this separates
        const btScalar overlap = btMin(forward, backward);
        if (!(overlap > 0)) return false;
        btScalar& best = edge ? bestEdge : bestFace;
        if (overlap < best) {
            best = overlap;
            (edge ? edgeDirection : faceDirection) = forward < backward ? axis : -axis;
        }
        return true;
    });
    if (!overlapping) return false;
    if (bestEdge < bestFace * EdgeRelativeTolerance - EdgeAbsoluteTolerance) {
        direction = edgeDirection;
        depth = bestEdge;
    } else {
        direction = faceDirection;
        depth = bestFace;
    }
    return true;
}

// Moving separating axes: the interval of t in which the projections overlap on every axis.
template <typename B>
bool TimeOfImpact(const OrientedBox& a, const btVector3& displacement, const B& b, btScalar& enter, btVector3& normal) {
    enter = -Infinity;
    btScalar exit = Infinity;
    const bool overlapping = EachAxis(a, b, [&](const btVector3& axis, bool) {
        btScalar minA, maxA, minB, maxB;
        a.Project(axis, minA, maxA);
        b.Project(axis, minB, maxB);
        const btScalar speed = displacement.dot(axis);
        if (btFabs(speed) < btScalar(1e-12)) return !(maxA < minB || maxB < minA);
        btScalar t0 = (minB - maxA) / speed;
        btScalar t1 = (maxB - minA) / speed;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            normal = speed > 0 ? -axis : axis;
        }
        exit = btMin(exit, t1);
        return !(enter > exit);
    });
    return overlapping && enter <= exit && enter <= 1 && exit >= 0 && enter > -Infinity;
}

// The vertices of a convex feature, in cyclic order when it is a face.
struct Feature {
    btVector3 v[4];
    int count = 0;
};

// The face, edge or vertex of a box that lies furthest along a direction.
Feature BoxFeature(const OrientedBox& box, const btVector3& direction) {
    int spanned[3];
    int spannedCount = 0;
    btVector3 base = box.center;
    btScalar reach[3];
    for (int i = 0; i < 3; ++i) {
        const btScalar p = box.axis[i].dot(direction);
        reach[i] = 2 * box.half[i] * btFabs(p);
        if (reach[i] < FeatureTolerance) {
            spanned[spannedCount++] = i;
        } else {
            base += box.axis[i] * (p >= 0 ? box.half[i] : -box.half[i]);
        }
    }
    if (spannedCount == 3) {
        // A tiny box: keep the two flattest axes and take the sign of the third.
        int steepest = 0;
        for (int i = 1; i < 3; ++i) {
            if (reach[i] > reach[steepest]) steepest = i;
        }
        const btScalar p = box.axis[steepest].dot(direction);
        base += box.axis[steepest] * (p >= 0 ? box.half[steepest] : -box.half[steepest]);
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            if (i != steepest) spanned[k++] = i;
        }
        spannedCount = 2;
    }
    Feature feature;
    if (spannedCount == 0) {
        feature.v[0] = base;
        feature.count = 1;
    } else if (spannedCount == 1) {
        const btVector3 u = box.axis[spanned[0]] * box.half[spanned[0]];
        feature.v[0] = base - u;
        feature.v[1] = base + u;
        feature.count = 2;
    } else {
        const btVector3 u = box.axis[spanned[0]] * box.half[spanned[0]];
        const btVector3 w = box.axis[spanned[1]] * box.half[spanned[1]];
        feature.v[0] = base - u - w;
        feature.v[1] = base + u - w;
        feature.v[2] = base + u + w;
        feature.v[3] = base - u + w;
        feature.count = 4;
    }
    return feature;
}

Feature TriangleFeature(const TriangleShape& triangle, const btVector3& direction) {
    btScalar d[3];
    btScalar best = -Infinity;
    for (int i = 0; i < 3; ++i) {
        d[i] = triangle.v[i].dot(direction);
        best = btMax(best, d[i]);
    }
    Feature feature;
    for (int i = 0; i < 3; ++i) {
        if (best - d[i] < FeatureTolerance) feature.v[feature.count++] = triangle.v[i];
    }
    return feature;
}

btVector3 Average(const btVector3* points, int count) {
    btVector3 sum(0, 0, 0);
    for (int i = 0; i < count; ++i) sum += points[i];
    return sum / btScalar(count);
}

btVector3 SegmentsMidpoint(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
    // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
    const btVector3 d1 = p1 - p0;
    const btVector3 d2 = q1 - q0;
    const btVector3 r = p0 - q0;
    const btScalar a = d1.length2();
    const btScalar e = d2.length2();
    const btScalar f = d2.dot(r);
    btScalar s = 0;
    btScalar t = 0;
    if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return (p0 + q0) * btScalar(0.5);
    if (a <= SIMD_EPSILON) {
        t = btClamped(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= SIMD_EPSILON) {
            s = btClamped(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denominator = a * e - b * b;
            s = denominator > SIMD_EPSILON ? btClamped((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = btClamped(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = btClamped((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    return ((p0 + d1 * s) + (q0 + d2 * t)) * btScalar(0.5);
}

// Clips a polygon (or a segment, count 2) by the side planes of a convex polygon that lies
// across the contact normal; answers the number of points left in `out`.
int ClipByPolygon(const Feature& subject, const Feature& clip, const btVector3& normal, btVector3 out[16]) {
    btVector3 points[16];
    int count = subject.count;
    for (int i = 0; i < count; ++i) points[i] = subject.v[i];
    const btVector3 centroid = Average(clip.v, clip.count);
    for (int e = 0; e < clip.count && count > 0; ++e) {
        const btVector3& q0 = clip.v[e];
        const btVector3& q1 = clip.v[(e + 1) % clip.count];
        btVector3 inward = normal.cross(q1 - q0);
        if ((centroid - q0).dot(inward) < 0) inward = -inward;
        btVector3 next[16];
        int nextCount = 0;
        const int edges = count == 2 ? 1 : count;  // a segment is clipped as an open line
        if (count == 2) {
            const btScalar d0 = (points[0] - q0).dot(inward);
            const btScalar d1 = (points[1] - q0).dot(inward);
            if (d0 >= 0 && d1 >= 0) {
                next[nextCount++] = points[0];
                next[nextCount++] = points[1];
            } else if (d0 >= 0 || d1 >= 0) {
                const btVector3 cut = points[0] + (points[1] - points[0]) * (d0 / (d0 - d1));
                next[nextCount++] = d0 >= 0 ? points[0] : cut;
                next[nextCount++] = d0 >= 0 ? cut : points[1];
            }
        } else {
            for (int i = 0; i < edges && nextCount < 14; ++i) {
                const btVector3& p0 = points[i];
                const btVector3& p1 = points[(i + 1) % count];
                const btScalar d0 = (p0 - q0).dot(inward);
                const btScalar d1 = (p1 - q0).dot(inward);
                if (d0 >= 0) next[nextCount++] = p0;
                if ((d0 >= 0) != (d1 >= 0)) next[nextCount++] = p0 + (p1 - p0) * (d0 / (d0 - d1));
            }
        }
        count = nextCount;
        for (int i = 0; i < count; ++i) points[i] = next[i];
    }
    for (int i = 0; i < count; ++i) out[i] = points[i];
    return count;
}

// Area and centroid of a convex polygon, by a fan of triangles.
btScalar PolygonCentroid(const btVector3* points, int count, btVector3& centroid) {
    btScalar area = 0;
    btVector3 weighted(0, 0, 0);
    for (int i = 1; i + 1 < count; ++i) {
        const btScalar part = (points[i] - points[0]).cross(points[i + 1] - points[0]).length() * btScalar(0.5);
        area += part;
        weighted += (points[0] + points[i] + points[i + 1]) * (part / 3);
    }
    centroid = area > SIMD_EPSILON ? weighted / area : Average(points, count);
    return area > SIMD_EPSILON ? area : 0;
}

// The centre of the touching region of two features, and its area when two faces meet;
// normal points from b's feature to a's.
btVector3 ContactPoint(const Feature& a, const Feature& b, const btVector3& normal, btScalar& area) {
    area = 0;
    if (a.count == 1) return a.v[0];
    if (b.count == 1) return b.v[0];
    if (a.count == 2 && b.count == 2) return SegmentsMidpoint(a.v[0], a.v[1], b.v[0], b.v[1]);
    btVector3 clipped[16];
    const int count = b.count >= 3 ? ClipByPolygon(a, b, normal, clipped) : ClipByPolygon(b, a, normal, clipped);
    if (count == 0) return Average(a.v, a.count);
    if (count < 3) return Average(clipped, count);
    btVector3 centroid;
    area = PolygonCentroid(clipped, count, centroid);
    return centroid;
}

btVector3 ClosestPointOnTriangle(const btVector3& p, const TriangleShape& t) {
    // Ericson, Real-Time Collision Detection 5.1.5.
    const btVector3& a = t.v[0];
    const btVector3& b = t.v[1];
    const btVector3& c = t.v[2];
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = p - a;
    const btScalar d1 = ab.dot(ap);
    const btScalar d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp);
    const btScalar d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp);
    const btScalar d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar sum = va + vb + vc;
    if (!(sum > 0)) return a;  // degenerate triangle
    const btScalar denominator = 1 / sum;
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

}  // namespace

bool RayBox(const OrientedBox& box, const btVector3& origin, const btVector3& direction, btScalar maxDistance, btScalar& distance,
            btVector3& normal) {
    const btVector3 relative = origin - box.center;
    btScalar enter = -Infinity;
    btScalar exit = Infinity;
    int enterAxis = -1;
    btScalar enterSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const btScalar o = box.axis[i].dot(relative);
        const btScalar d = box.axis[i].dot(direction);
        const btScalar h = box.half[i];
        if (btFabs(o) > h) inside = false;
        if (btFabs(d) < btScalar(1e-12)) {
            if (btFabs(o) > h) return false;
            continue;
        }
        btScalar t0 = (-h - o) / d;
        btScalar t1 = (h - o) / d;
        btScalar sign = -1;  // entering through the negative face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        exit = btMin(exit, t1);
    }
    if (inside || enterAxis < 0 || enter > exit || enter < 0 || enter > maxDistance) return false;
    distance = enter;
    normal = box.axis[enterAxis] * enterSign;
    return true;
}

bool SphereBox(const btVector3& center, btScalar radius, const OrientedBox& box) {
    const btVector3 relative = center - box.center;
    btScalar distance2 = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar o = box.axis[i].dot(relative);
        const btScalar excess = btFabs(o) - box.half[i];
        if (excess > 0) distance2 += excess * excess;
    }
    return distance2 <= radius * radius;
}

bool SphereTriangle(const btVector3& center, btScalar radius, const TriangleShape& triangle) {
    return (ClosestPointOnTriangle(center, triangle) - center).length2() <= radius * radius;
}

bool Overlap(const OrientedBox& a, const OrientedBox& b) {
    switch (ClassifyOnFaceAxes(a, b)) {
        case FaceAxesVerdict::Apart: return false;
        case FaceAxesVerdict::Overlapping: return true;
        case FaceAxesVerdict::Unsure: break;
    }
    return EachAxis(a, b, [&](const btVector3& axis, bool) { return !Separates(a, b, axis); });
}

bool Overlap(const OrientedBox& a, const TriangleShape& b) {
    return EachAxis(a, b, [&](const btVector3& axis, bool) { return !Separates(a, b, axis); });
}

bool Penetration(const OrientedBox& a, const OrientedBox& b, btVector3& direction, btScalar& depth) {
    return PenetrationOnAxes(a, b, direction, depth);
}

bool Penetration(const OrientedBox& a, const TriangleShape& b, btVector3& direction, btScalar& depth) {
    return PenetrationOnAxes(a, b, direction, depth);
}

bool Sweep(const OrientedBox& a, const btVector3& displacement, const OrientedBox& b, SweepHit& hit) {
    btScalar enter = 0;
    btVector3 normal(0, 0, 0);
    if (!TimeOfImpact(a, displacement, b, enter, normal)) return false;
    hit.fraction = btMax(enter, btScalar(0));
    hit.normal = normal;
    const OrientedBox moved = a.Moved(displacement * hit.fraction);
    hit.point = ContactPoint(BoxFeature(moved, -normal), BoxFeature(b, normal), normal, hit.area);
    return true;
}

bool Sweep(const OrientedBox& a, const btVector3& displacement, const TriangleShape& b, SweepHit& hit) {
    btScalar enter = 0;
    btVector3 normal(0, 0, 0);
    if (!TimeOfImpact(a, displacement, b, enter, normal)) return false;
    hit.fraction = btMax(enter, btScalar(0));
    hit.normal = normal;
    const OrientedBox moved = a.Moved(displacement * hit.fraction);
    hit.point = ContactPoint(BoxFeature(moved, -normal), TriangleFeature(b, normal), normal, hit.area);
    return true;
}

}  // namespace torvane::platform::engine::narrowphase
