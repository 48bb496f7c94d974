#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "simulation/track/TrackCurve.h"
#include "simulation/track/TrackPoint.h"

namespace torvane {

// A car's progress along one race line of the track. The line is treated as closed: segment i
// runs from point i to point (i + 1) modulo n, so segment n - 1 joins the last point back to
// the first, also on a track that is not a circuit. Compute once per physics step, then query.
// Nothing here allocates after construction except the curve queries, which return new
// records; the point queries return the tracker's own reused objects.
class RaceLineTracker {
public:
    using Vector3 = platform::engine::Vector3;
    using CurvePoint = TrackPoint::CurvePoint;
    using Points = std::vector<TrackPoint>;

    enum class ClosestPointOnLineSegmentResult { Found = 0, Behind = 1, Ahead = 2 };

    // A projection outside the segment that lands farther than this from the car starts a
    // search of the whole line.
    static constexpr float MaxDistAllowedBeforeSearch = 14.0f;
    // The farthest one Compute may move the car along the line and still count as driving:
    // several steps of a car at top speed. A longer move (a teleport down the road, a push
    // through a wall onto another part of the track) counts nothing towards the lap.
    static constexpr float MaxDrivenStep = 10.0f;  // m

    // The curve ahead, or the one the car is in. state None means approaching the curve whose
    // Init point is init; Middle and Last mean inside a curve, where distance is 0, radius
    // infinite and the angle 0. A line with no marker ahead gives None at an infinite
    // distance with an infinite radius.
    struct CurveInfo {
        float distance = 0.0f;
        CurvePoint state = CurvePoint::None;
        std::optional<TrackPoint> init;
        std::optional<TrackPoint> mid;
        std::optional<TrackPoint> last;
        float radius = 0.0f;
        float signedAngle = 0.0f;
    };

    // The line needs at least two points (std::invalid_argument otherwise).
    RaceLineTracker(std::shared_ptr<const Points> points, Vector3 targetPosition, bool circuit);

    // Puts the tracker on the segment nearest the position (a respawn, which puts the car back
    // where the tracker has it). The quarters the car has driven are kept, and the next Compute
    // measures moves from there.
    void Reset(Vector3 targetPosition);
    void Compute(Vector3 targetPosition);
    // Asks for what the next Compute reads: the tracker and the line around its segment.
    void PrefetchStepState() const;
    // Circuit: true once per lap, after the car has driven through the four quarters in order
    // and is back in the first. Not a circuit: true while the car is on the last authored
    // segment or beyond, that is on every step there, once it has driven there. Both read the
    // driven percentage, so a jump brings no lap nearer and a backward crossing of the line is
    // undone by the forward one.
    bool CheckLapped();

    int StartIndex() const { return _start; }
    int Start() const { return _start; }
    int EndIndex() const { return _end; }
    int End() const { return _end; }
    const TrackPoint& CurrentPoint() const { return _currentPoint; }
    float Percentage() const { return _percentage; }
    // The fraction of the lap the car has driven: the percentage less the moves that were no
    // driving; the same as Percentage until the car first jumps.
    float DrivenPercentage() const { return _skipped == 0.0f ? _percentage : WrapFraction(_percentage - _skipped); }
    float TrackLength() const { return _trackLength; }
    const TrackPoint& StartPoint() const { return Line()[static_cast<std::size_t>(_start)]; }
    const TrackPoint& Point() const { return Line()[static_cast<std::size_t>(_end)]; }
    const Points& TrackLinePoints() const { return *_trackLinePoints; }
    float CurrentT() const { return _currentT; }
    bool IsCircuit() const { return _circuit; }

    // The point the given metres further along the line. The same object is returned and
    // overwritten by every call.
    const TrackPoint& GetPointAhead(float metersAhead);
    const TrackPoint& GetPointBehind(float metersBehind);
    const TrackPoint& GetPointBehind(float metersBehind, int startIndex, float tAhead);
    // The first marked point after the segment start, one round at most; none without markers.
    const TrackPoint* GetTrackPointAhead() const;
    TrackCurve GetCurrentCurve() const;
    TrackCurve GetCurveAhead() const;
    // GetCurveRadius of GetCurveAhead.
    float GetCurveAheadRadius() const;
    CurveInfo GetCurve() const;
    // Through the curve's three points; infinite for a straight or an incomplete curve.
    static float GetCurveRadius(const TrackCurve& curve);
    // 0 at the current curve's Init point, 1 at its Last point.
    float GetPercentageInCurve() const;
    float GetDistanceRanInsideCurve() const;
    float GetDistanceToTrackPoint(const TrackPoint& point) const;

    static float GetFullTrackLength(std::span<const TrackPoint> points);
    static float GetLengthUpTo(int upTo, std::span<const TrackPoint> points);
    static float GetLengthFromUpTo(int from, int upTo, std::span<const TrackPoint> points);
    // From pos on segment from, forward to point upTo; a target at the segment's own start
    // gives only the rest of the segment.
    static float GetLengthFromUpTo(Vector3 pos, int from, int upTo, std::span<const TrackPoint> points);
    static float GetLengthBetweenTwoPoints(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // The closing segment takes part only when asked: on a point-to-point line it runs from the
    // finish straight back to the start and may cross the road anywhere, the grid included.
    static int FindClosestSegment(Vector3 point, std::span<const TrackPoint> points, bool includeClosing = true);
    static ClosestPointOnLineSegmentResult ClosestPointOnLine(Vector3 p, Vector3 a, Vector3 b, Vector3& closest, float& t);
    // ((p - a) . (b - a)) / |b - a|^2, and 0 for a segment of no length.
    static float FindParametricValueWithinLineSegmet(Vector3 p, Vector3 a, Vector3 b);
    static Vector3 PointOnLineFromT(float t, Vector3 a, Vector3 b) { return a + (b - a) * t; }
    static float DistanceFromPointToLineSegment(Vector3 p, Vector3 a, Vector3 b);
    static Vector3 InterpolatedPointDirection(const TrackPoint& start, const TrackPoint& end, float t);
    static float GetForwardLengthFromParametricValue(Vector3 pos, Vector3 from, Vector3 to);
    static float GetBackwardLengthFromParametricValue(Vector3 pos, Vector3 from, Vector3 to);

private:
    const Points& Line() const { return *_trackLinePoints; }
    int Count() const { return static_cast<int>(_trackLinePoints->size()); }
    const TrackPoint& At(int index) const { return Line()[static_cast<std::size_t>(index)]; }
    ClosestPointOnLineSegmentResult ProjectOnCurrentSegment(Vector3 targetPosition);
    // A walk request cut to less than one lap; none when the line has no length.
    float WrapWalk(float meters) const;
    bool CheckpointWindowReached() const;
    // Into [0, 1).
    static float WrapFraction(float fraction);
    // Counts a move of more than MaxDrivenStep from the previous percentage as skipped.
    void SkipJump(float previousPercentage);
    const TrackPoint* GetStateTrackPointAhead(int startIndex, CurvePoint state) const;
    const TrackPoint* GetStateTrackPointBehind(int startIndex, CurvePoint state) const;
    static void GetGeometricValuesFromCurve(Vector3 init, Vector3 mid, Vector3 last, float& radius, float& signedAng);
    // The length sums above over any source of segment lengths: the same additions in the same
    // order, so the stored lengths give the same sums as lengths measured again.
    static float LengthFromUpTo(int from, int upTo, std::span<const TrackPoint> points, auto&& segmentLength);
    static float LengthFromUpTo(Vector3 pos, int from, int upTo, std::span<const TrackPoint> points, auto&& segmentLength);
    float StoredLength(int segment) const;
    // sum plus the stored lengths of count segments from first on, one by one; first in [0, n)
    // and count at most n.
    float AddStoredLengths(float sum, int first, int count) const;
    float LengthFromUpTo(int from, int upTo) const;
    float LengthFromUpTo(Vector3 pos, int from, int upTo) const;
    // The whole length of the curve from its Init to its Last point, kept while the car is in it.
    float CurveLength(int init, int last) const;
    // The curve ahead of a segment start and its radius: the assists ask every step, and a car
    // stays on one segment for several.
    struct CurveAhead {
        int start;
        TrackCurve curve;
        float radius;
    };
    const CurveAhead& KeptCurveAhead() const;
    // GetCurve without the distance to an Init point ahead, whose index it gives (-1 for none):
    // the rest depends on the segment start only and is kept for it.
    CurveInfo FindCurve(int& initIndex) const;
    struct KeptCurve {
        int start;
        CurveInfo info;
        int initIndex;
    };

    std::shared_ptr<const Points> _trackLinePoints;
    // Length of segments 0 to i - 1, added in the same order as GetLengthUpTo adds them.
    std::vector<float> _lengthUpTo;
    // Length of segment i, measured once: the bots sum stretches of the line every step. The
    // lengths are stored twice over, so that a stretch across the line's start reads on
    // without wrapping its index.
    std::vector<float> _segmentLength;
    mutable int _curveLengthInit = -1;
    mutable int _curveLengthLast = -1;
    mutable float _curveLength = 0.0f;
    mutable std::optional<CurveAhead> _curveAhead;
    mutable std::optional<KeptCurve> _curve;
    // GetTrackPointAhead's answer for a segment start.
    mutable int _pointAheadStart = -1;
    mutable const TrackPoint* _pointAhead = nullptr;
    // By curve marker kind (Init, Middle, Last): for each point, the index of the first point of
    // that kind at or after it, and at or before it, going round the line; -1 when the line has
    // none. The bots and assists ask for the markers around them every step.
    std::array<std::vector<int>, 3> _markerAhead;
    std::array<std::vector<int>, 3> _markerBehind;
    bool _circuit = true;
    int _start = 0;
    int _end = 1;
    float _currentT = 0.0f;
    TrackPoint _currentPoint;
    float _percentage = 0.0f;
    // The lap fraction the car moved by jumps rather than by driving, in [0, 1).
    float _skipped = 0.0f;
    // No previous percentage to measure a move from before the first Compute.
    bool _computed = false;
    float _trackLength = 0.0f;
    Vector3 _lastTargetPositionComputed;
    static constexpr std::array<float, 6> _checkPoints = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.25f};
    int _currentCheckpoint = 4;
    TrackPoint _cachedPointAhead;
    TrackPoint _cachedPointBehind;
};

}  // namespace torvane
