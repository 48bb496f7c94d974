/*
 * Computes a race line within a road and reduces it to the points worth keeping.
 * ShortestPathOffsets finds how far each centre point moves along its lateral; for a given line,
 * Directions supplies the headings that Curvatures, MarkCurves and Build need. Build calls
 * MarkCurves, which calls Curvatures, then prunes and fills the TrackPoints. No state is kept
 * between calls: arrays are matched by index, so directions must belong to the same points and use
 * the same closed flag. A closed line runs from its last point back to point 0 by index wrapping.
 */
#include "simulation/track/RaceLineBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/MathHelpers.h"

namespace torvane {

using platform::engine::MathHelpers;
using Vector3 = RaceLineBuilder::Vector3;
using CurvePoint = TrackPoint::CurvePoint;

namespace {

constexpr float kPi = 3.14159265358979f;

// The % operator keeps the sign of its left side, so a negative remainder is moved up: -1 of 5
// becomes 4. count must be positive.
int Wrap(int index, int count) {
    const int wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

float WrapAngle(float radians) {
    while (radians > kPi) radians -= 2.0f * kPi;
    while (radians <= -kPi) radians += 2.0f * kPi;
    return radians;
}

// Height is ignored, so a climb or dip does not count as turning.
float Heading(Vector3 direction) { return std::atan2(direction.z, direction.x); }

// Distance along the polyline from point 0 to every point.
std::vector<float> Distances(const std::vector<Vector3>& points) {
    // The step from the last point back to point 0 is not included, even for a closed line, hence
    // the division by n - 1 wherever a mean spacing is taken.
    std::vector<float> distances(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        distances[i] = distances[i - 1] + (points[i] - points[i - 1]).Magnitude();
    }
    return distances;
}

// Projected successive over-relaxation of the shortest-path problem on lateral offsets.
void Relax(const std::vector<Vector3>& centres, const std::vector<Vector3>& laterals, const std::vector<float>& limits, bool closed,
           std::vector<float>& offsets) {
    // Each update goes 1.9 times the way to its target, which takes fewer sweeps than stopping
    // there. The method needs a factor below 2 to converge.
    constexpr float kOmega = 1.9f;
    // Millimetres: finer changes are the rounding noise of positions hundreds of metres out.
    constexpr float kTolerance = 2e-3f;
    // Bounds the work if the changes never fall below the tolerance; the last sweep's offsets then
    // stand.
    constexpr int kMaxIterations = 4000;
    const int n = static_cast<int>(centres.size());
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        float largestChange = 0.0f;
        for (int i = 0; i < n; ++i) {
            // The ends of an open line keep the offset they came in with.
            if (!closed && (i == 0 || i == n - 1)) {
                continue;
            }
            const auto previous = static_cast<std::size_t>(Wrap(i - 1, n));
            const auto next = static_cast<std::size_t>(Wrap(i + 1, n));
            const auto k = static_cast<std::size_t>(i);
            // Offsets are updated in place, so the previous neighbour usually already carries this
            // sweep's value.
            const Vector3 a = centres[previous] + laterals[previous] * offsets[previous];
            const Vector3 b = centres[next] + laterals[next] * offsets[next];
            // The midpoint between the two shifted neighbours, measured along this point's unit
            // lateral. On a straight, evenly spaced road with neighbours at 2 and 4 the target is
            // 3; from offset 0 the step then goes to 5.7, and a limit of 4 holds it at 4.
            const float target = Vector3::Dot(laterals[k], (a + b) * 0.5f - centres[k]);
            const float relaxed = MathHelpers::Clamp(offsets[k] + kOmega * (target - offsets[k]), -limits[k], limits[k]);
            largestChange = std::max(largestChange, std::fabs(relaxed - offsets[k]));
            offsets[k] = relaxed;
        }
        if (largestChange < kTolerance) {
            return;
        }
    }
}

// A moving average over about radius metres either side, circular for closed lines.
std::vector<float> Smooth(const std::vector<float>& values, const std::vector<float>& distances, bool closed, float radius) {
    const int n = static_cast<int>(values.size());
    if (n < 3) {
        return values;
    }
    const float length = distances.back();
    const float spacing = length / static_cast<float>(n - 1);
    // Window half-width in points: a radius of 6 m at 2 m spacing gives 3. The floor on spacing
    // avoids dividing by zero when the points coincide.
    const int half = std::max(1, static_cast<int>(std::lround(radius / std::max(spacing, 1e-3f))));
    std::vector<float> smoothed(values.size(), 0.0f);
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        float weight = 0.0f;
        for (int k = -half; k <= half; ++k) {
            int j = i + k;
            if (closed) {
                j = Wrap(j, n);
            } else if (j < 0 || j >= n) {
                continue;
            }
            // Nearer points count more: a half-width of 2 weighs them 1, 2, 3, 2, 1. Dividing by
            // the weights actually used keeps the average right where an open line lacks
            // neighbours.
            const float w = static_cast<float>(half + 1 - std::abs(k));
            sum += values[static_cast<std::size_t>(j)] * w;
            weight += w;
        }
        smoothed[static_cast<std::size_t>(i)] = sum / weight;
    }
    // A one-sided average would pull the ends of an open line off their values, so they are put
    // back.
    if (!closed) {
        smoothed.front() = values.front();
        smoothed.back() = values.back();
    }
    return smoothed;
}

}  // namespace

// Returns one signed offset per centre point, within plus or minus its limit. The three arrays
// must have equal length; fewer than three points give all zeros.
std::vector<float> RaceLineBuilder::ShortestPathOffsets(const std::vector<Vector3>& centres, const std::vector<Vector3>& laterals,
                                                        const std::vector<float>& limits, bool closed) {
    const int n = static_cast<int>(centres.size());
    std::vector<float> offsets(centres.size(), 0.0f);
    if (n < 3) {
        return offsets;
    }
    // Solved on a coarser line (about every 6 m), whose solution converges in far fewer sweeps,
    // then carried back to every point and smoothed over the coarse spacing.
    const std::vector<float> distances = Distances(centres);
    const float spacing = distances.back() / static_cast<float>(n - 1);
    // At 2 m spacing every third point is used; at 10 m the ratio rounds to 1 and all are.
    const int stride = std::max(1, static_cast<int>(std::lround(6.0f / std::max(spacing, 1e-3f))));
    std::vector<int> coarse;
    for (int i = 0; i < n; i += stride) {
        coarse.push_back(i);
    }
    // An open line must end on a coarse point, as nothing is filled in past the last one. With 11
    // points and a stride of 3 the list is 0, 3, 6, 9 and then 10.
    if (!closed && coarse.back() != n - 1) {
        coarse.push_back(n - 1);
    }
    // Too few coarse points would leave none free to move between two others, so the full line is
    // solved instead.
    if (static_cast<int>(coarse.size()) < 3) {
        coarse.clear();
        for (int i = 0; i < n; ++i) coarse.push_back(i);
    }
    std::vector<Vector3> coarseCentres;
    std::vector<Vector3> coarseLaterals;
    std::vector<float> coarseLimits;
    for (const int i : coarse) {
        const auto k = static_cast<std::size_t>(i);
        coarseCentres.push_back(centres[k]);
        coarseLaterals.push_back(laterals[k]);
        // A negative limit counts as 0, so the clamp range is never inverted.
        coarseLimits.push_back(std::max(0.0f, limits[k]));
    }
    std::vector<float> coarseOffsets(coarse.size(), 0.0f);
    Relax(coarseCentres, coarseLaterals, coarseLimits, closed, coarseOffsets);

    for (std::size_t c = 0; c < coarse.size(); ++c) {
        const int from = coarse[c];
        const bool last = c + 1 == coarse.size();
        if (last && !closed) {
            offsets[static_cast<std::size_t>(from)] = coarseOffsets[c];
            break;
        }
        // On a closed line the last stretch blends back to the first coarse offset. With 11 points
        // and a stride of 3 it runs from 9 to 11, so point 10 lies halfway.
        const int to = last ? n : coarse[c + 1];
        const float a = coarseOffsets[c];
        const float b = last ? coarseOffsets[0] : coarseOffsets[c + 1];
        for (int i = from; i < to; ++i) {
            const float f = static_cast<float>(i - from) / static_cast<float>(to - from);
            offsets[static_cast<std::size_t>(i)] = a + (b - a) * f;
        }
    }
    offsets = Smooth(offsets, distances, closed, spacing * static_cast<float>(stride));
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Blending and smoothing mix in offsets from wider places, so each point is held to its
        // own limit again.
        const float limit = std::max(0.0f, limits[i]);
        offsets[i] = MathHelpers::Clamp(offsets[i], -limit, limit);
    }
    return offsets;
}

// Takes the chord between the two neighbours of each point; at the ends of an open line the point
// itself stands in for the missing neighbour.
std::vector<Vector3> RaceLineBuilder::Directions(const std::vector<Vector3>& points, bool closed) {
    const int n = static_cast<int>(points.size());
    std::vector<Vector3> directions(points.size());
    for (int i = 0; i < n; ++i) {
        const int previous = closed ? Wrap(i - 1, n) : std::max(0, i - 1);
        const int next = closed ? Wrap(i + 1, n) : std::min(n - 1, i + 1);
        directions[static_cast<std::size_t>(i)] =
            (points[static_cast<std::size_t>(next)] - points[static_cast<std::size_t>(previous)]).Normalized();
    }
    return directions;
}

// Signed turn per metre over about window metres either side: a 50 m radius gives about 0.02,
// positive where the heading grows from +x towards +z. The sign holds only while the window turns
// by less than half a circle.
std::vector<float> RaceLineBuilder::Curvatures(const std::vector<Vector3>& points, const std::vector<Vector3>& directions, bool closed,
                                               float window) {
    const int n = static_cast<int>(points.size());
    std::vector<float> curvatures(points.size(), 0.0f);
    if (n < 3) {
        return curvatures;
    }
    const std::vector<float> distances = Distances(points);
    const float spacing = distances.back() / static_cast<float>(n - 1);
    const int half = std::max(1, static_cast<int>(std::lround(window / std::max(spacing, 1e-3f))));
    for (int i = 0; i < n; ++i) {
        int from = i - half;
        int to = i + half;
        // Near the ends of an open line the window is cut short, and run shrinks with it.
        if (!closed) {
            from = std::max(0, from);
            to = std::min(n - 1, to);
        }
        float run = 0.0f;
        for (int k = from; k < to; ++k) {
            run += (points[static_cast<std::size_t>(Wrap(k + 1, n))] - points[static_cast<std::size_t>(Wrap(k, n))]).Magnitude();
        }
        // Coincident points have no length to divide by and keep curvature 0.
        if (run <= 0.0f) {
            continue;
        }
        const float turn = WrapAngle(Heading(directions[static_cast<std::size_t>(Wrap(to, n))]) -
                                     Heading(directions[static_cast<std::size_t>(Wrap(from, n))]));
        curvatures[static_cast<std::size_t>(i)] = turn / run;
    }
    return curvatures;
}

// Sorts points by the hand they turn to, joins nearby runs of the same hand, drops slight ones and
// marks the first, middle and last point of the rest.
std::vector<CurvePoint> RaceLineBuilder::MarkCurves(const std::vector<Vector3>& points, const std::vector<Vector3>& directions, bool closed,
                                                    const Settings& settings) {
    const int n = static_cast<int>(points.size());
    std::vector<CurvePoint> markers(points.size(), CurvePoint::None);
    if (n < 3) {
        return markers;
    }
    const std::vector<float> curvature = Curvatures(points, directions, closed, settings.radiusWindow);
    // With a curveRadius of 100 the threshold is 0.01, so a curvature of 0.02 is hand 1 and -0.02
    // is hand -1. curveRadius must not be 0.
    const float threshold = 1.0f / settings.curveRadius;
    std::vector<int> hand(points.size(), 0);
    for (int i = 0; i < n; ++i) {
        const float k = curvature[static_cast<std::size_t>(i)];
        hand[static_cast<std::size_t>(i)] = k > threshold ? 1 : (k < -threshold ? -1 : 0);
    }
    // A closed line is scanned from a point outside every curve, so no curve is cut in two.
    int origin = 0;
    // If every point lies in a curve, as on a circular loop, origin stays 0.
    if (closed) {
        for (int i = 0; i < n; ++i) {
            if (hand[static_cast<std::size_t>(i)] == 0) {
                origin = i;
                break;
            }
        }
    }
    // From here to the markers, k, first and last are scan positions counted from origin; only at
    // turns them into point indices.
    const auto at = [&](int k) { return static_cast<std::size_t>(Wrap(origin + k, n)); };

    struct Run {
        int first;
        int last;
        int hand;
    };
    std::vector<Run> runs;
    for (int k = 0; k < n; ++k) {
        const int h = hand[at(k)];
        if (h == 0) {
            continue;
        }
        // A direct change of hand starts a new run even without a straight between.
        if (!runs.empty() && runs.back().hand == h && runs.back().last == k - 1) {
            runs.back().last = k;
        } else {
            runs.push_back({k, k, h});
        }
    }
    const auto stretch = [&](int fromK, int toK) {
        float length = 0.0f;
        for (int k = fromK; k < toK; ++k) {
            length += (points[at(k + 1)] - points[at(k)]).Magnitude();
        }
        return length;
    };
    std::vector<Run> merged;
    for (const Run& run : runs) {
        // Only the run just before is considered, so an opposite curve in between keeps two curves
        // apart. With a mergeGap of 20, a 12 m straight between two curves of one hand is
        // absorbed.
        if (!merged.empty() && merged.back().hand == run.hand && stretch(merged.back().last, run.first) < settings.mergeGap) {
            merged.back().last = run.last;
        } else {
            merged.push_back(run);
        }
    }
    for (const Run& run : merged) {
        // Three markers need three different points.
        if (run.last - run.first < 2) {
            continue;
        }
        // The end-to-end turn is wrapped, so a 270 degree curve reads as 90; the sum of the small
        // steps gives the full 270.
        const float turn = std::fabs(WrapAngle(Heading(directions[at(run.last)]) - Heading(directions[at(run.first)])));
        float totalTurn = 0.0f;
        for (int k = run.first; k < run.last; ++k) {
            totalTurn += std::fabs(WrapAngle(Heading(directions[at(k + 1)]) - Heading(directions[at(k)])));
        }
        if (std::max(turn, totalTurn) * MathHelpers::Rad2Deg < settings.minCurveAngle) {
            continue;
        }
        const float half = stretch(run.first, run.last) * 0.5f;
        // The first point at or past half the curve's length. Stopping before run.last keeps it
        // strictly between the ends: with five points 5 m apart, half is 10 m and the third is
        // chosen.
        int middle = run.first + 1;
        float covered = 0.0f;
        for (int k = run.first; k < run.last - 1; ++k) {
            covered += (points[at(k + 1)] - points[at(k)]).Magnitude();
            middle = k + 1;
            if (covered >= half) {
                break;
            }
        }
        markers[at(run.first)] = CurvePoint::Init;
        markers[at(middle)] = CurvePoint::Middle;
        markers[at(run.last)] = CurvePoint::Last;
    }
    return markers;
}

std::vector<TrackPoint> RaceLineBuilder::Build(const std::vector<Vector3>& points, const std::vector<Vector3>& directions, bool closed,
                                               const Settings& settings) {
    const int n = static_cast<int>(points.size());
    const std::vector<CurvePoint> markers = MarkCurves(points, directions, closed, settings);

    std::vector<int> kept;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Point 0, every curve marker and the end of an open line survive pruning whatever their
        // spacing.
        if (kept.empty() || markers[k] != CurvePoint::None || (!closed && i == n - 1)) {
            kept.push_back(i);
            continue;
        }
        const int next = closed ? Wrap(i + 1, n) : i + 1;
        const auto lastKept = static_cast<std::size_t>(kept.back());
        const auto nextIndex = static_cast<std::size_t>(next);
        // The test looks one point ahead: this point is kept if dropping it would leave the next
        // too far from the last kept one. At 4 m steps and a pruneSpacing of 10 a straight keeps
        // every second point, 8 m apart.
        const bool tooFar = (points[nextIndex] - points[lastKept]).Magnitude() > settings.pruneSpacing;
        const bool tooBent = Vector3::Angle(directions[lastKept], directions[nextIndex]) > settings.pruneAngle;
        if (tooFar || tooBent) {
            kept.push_back(i);
        }
    }

    std::vector<TrackPoint> line(kept.size());
    for (std::size_t p = 0; p < kept.size(); ++p) {
        const auto k = static_cast<std::size_t>(kept[p]);
        line[p].Point = points[k];
        line[p].Direction = directions[k];
        line[p].curvePoint = markers[k];
        line[p].OriginalIndex = kept[p];
        line[p].PrunedIndex = static_cast<int>(p);
    }
    const int m = static_cast<int>(line.size());
    for (int p = 0; p < m; ++p) {
        float run = 0.0f;
        int q = p;
        // Walks ahead until metersToCalcAngle is covered. The step count limits a short closed
        // line to one lap, and an open line stops at its end, so its last point is compared with
        // itself.
        for (int steps = 0; steps < m && run < settings.metersToCalcAngle; ++steps) {
            const int next = q + 1;
            if (!closed && next >= m) {
                break;
            }
            run += (line[static_cast<std::size_t>(Wrap(next, m))].Point - line[static_cast<std::size_t>(q)].Point).Magnitude();
            q = Wrap(next, m);
        }
        // Only the two end directions are compared, so bends that cancel out on the way do not
        // show.
        line[static_cast<std::size_t>(p)].AngleForNextpoints =
            Vector3::Angle(line[static_cast<std::size_t>(p)].Direction, line[static_cast<std::size_t>(q)].Direction);
    }
    return line;
}

}  // namespace torvane
