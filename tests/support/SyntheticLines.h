#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "simulation/EngineTypes.h"
#include "simulation/track/TrackPoint.h"

namespace torvane::testing {

// Race lines made in code, one point per metre, each point's direction along the line.
class SyntheticLines {
public:
    using Points = std::vector<TrackPoint>;

    // A stadium loop on the ground, driven clockwise seen from above: from the origin along +z
    // for `straight` metres, a right-hand half circle of `radius` to x = 2 radius, back along -z,
    // and a second half circle home. Each half circle is a curve marked Init at its start, Middle
    // halfway round and Last at its end.
    static std::shared_ptr<const Points> Stadium(float straight = 200.0f, float radius = 40.0f) {
        Points points;
        const auto add = [&](Vector3 point, Vector3 direction, TrackPoint::CurvePoint marker = TrackPoint::CurvePoint::None) {
            TrackPoint p;
            p.Point = point;
            p.Direction = direction;
            p.curvePoint = marker;
            p.OriginalIndex = p.PrunedIndex = static_cast<int>(points.size());
            points.push_back(p);
        };
        const auto straightRun = [&](Vector3 from, Vector3 direction) {
            const int count = static_cast<int>(straight);
            for (int i = 0; i < count; ++i) add(from + direction * static_cast<float>(i), direction);
        };
        const auto halfCircle = [&](Vector3 center, float startAngle) {
            const int count = static_cast<int>(MathHelpers::PI * radius);
            for (int i = 0; i < count; ++i) {
                // Clockwise from above: the angle about +y falls from x toward z.
                const float a = startAngle - MathHelpers::PI * static_cast<float>(i) / static_cast<float>(count);
                const Vector3 point = center + Vector3(std::cos(a), 0.0f, std::sin(a)) * radius;
                const Vector3 direction(std::sin(a), 0.0f, -std::cos(a));
                TrackPoint::CurvePoint marker = TrackPoint::CurvePoint::None;
                if (i == 0) marker = TrackPoint::CurvePoint::Init;
                if (i == count / 2) marker = TrackPoint::CurvePoint::Middle;
                if (i == count - 1) marker = TrackPoint::CurvePoint::Last;
                add(point, direction, marker);
            }
        };
        straightRun({0.0f, 0.0f, 0.0f}, Vector3::Forward());
        halfCircle({radius, 0.0f, straight}, MathHelpers::PI);
        straightRun({2.0f * radius, 0.0f, straight}, Vector3::Back());
        halfCircle({radius, 0.0f, 0.0f}, 0.0f);
        return std::make_shared<const Points>(std::move(points));
    }

    // The same loop starting `shift` points later, indices renumbered.
    static std::shared_ptr<const Points> Rotated(const Points& line, int shift) {
        Points points;
        const int n = static_cast<int>(line.size());
        for (int i = 0; i < n; ++i) {
            TrackPoint p = line[static_cast<std::size_t>((i + shift) % n)];
            p.OriginalIndex = p.PrunedIndex = i;
            points.push_back(p);
        }
        return std::make_shared<const Points>(std::move(points));
    }

    // Markers on a straight stretch of the stadium: a "curve" whose points are collinear.
    static std::shared_ptr<const Points> StadiumWithStraightCurve(int init = 50, int middle = 60, int last = 70) {
        Points points = *Stadium();
        points[static_cast<std::size_t>(init)].curvePoint = TrackPoint::CurvePoint::Init;
        points[static_cast<std::size_t>(middle)].curvePoint = TrackPoint::CurvePoint::Middle;
        points[static_cast<std::size_t>(last)].curvePoint = TrackPoint::CurvePoint::Last;
        return std::make_shared<const Points>(std::move(points));
    }

    // Index of the first point of each half circle of Stadium.
    static int FirstCurveStart(float straight = 200.0f) { return static_cast<int>(straight); }
    static int SecondCurveStart(float straight = 200.0f, float radius = 40.0f) {
        return 2 * static_cast<int>(straight) + static_cast<int>(MathHelpers::PI * radius);
    }
};

}  // namespace torvane::testing
