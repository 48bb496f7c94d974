/*
 * Projects a position onto a closed polyline once per step, then answers questions about lengths,
 * points and curve markers from the segment it landed on. The constructor measures the segments
 * and tabulates the nearest marker of each kind around each point, so later queries mostly look up
 * and add. Compute updates the segment and the lap fraction, and CheckLapped reads that fraction
 * less the jumps. Distances to curves use the position of the latest Compute, so it must run
 * first. Const queries keep answers in mutable members, so calls on one tracker must not overlap
 * between threads.
 */
#include "simulation/track/RaceLineTracker.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/engine/core/Prefetch.h"
#include "platform/engine/math/MathHelpers.h"

namespace torvane {

using platform::engine::MathHelpers;
using Result = RaceLineTracker::ClosestPointOnLineSegmentResult;

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A sagitta below this is a straight chord.
constexpr float kMinSagitta = 1e-6f;

// The remainder in C++ takes the sign of the dividend, so a negative index needs the extra lap: -1
// of 10 gives -1, then 9.
int Wrap(int index, int count) {
    const int wrapped = index % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

// Both ends are wrapped, so index n - 1 measures the closing segment and an index past the end
// starts another lap.
float SegmentLength(std::span<const TrackPoint> points, int index) {
    const int n = static_cast<int>(points.size());
    return (points[static_cast<std::size_t>(Wrap(index + 1, n))].Point - points[static_cast<std::size_t>(Wrap(index, n))].Point)
        .Magnitude();
}

}  // namespace

RaceLineTracker::RaceLineTracker(std::shared_ptr<const Points> points, Vector3 targetPosition, bool circuit)
    : _trackLinePoints(std::move(points)), _circuit(circuit) {
    if (_trackLinePoints == nullptr || _trackLinePoints->size() < 2) {
        throw std::invalid_argument("A race line needs at least two points.");
    }
    const std::span<const TrackPoint> line(*_trackLinePoints);
    _lengthUpTo.resize(line.size() + 1);
    // Twice the point count, so that AddStoredLengths can start at any segment and run up to a
    // whole lap without a wrap.
    _segmentLength.resize(2 * line.size());
    float sum = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        _lengthUpTo[i] = sum;
        _segmentLength[i] = SegmentLength(line, static_cast<int>(i));
        _segmentLength[i + line.size()] = _segmentLength[i];
        sum += _segmentLength[i];
    }
    _lengthUpTo[line.size()] = sum;
    _trackLength = GetFullTrackLength(line);
    const int n = Count();
    for (int kind = 0; kind < 3; ++kind) {
        // Relies on Init, Middle and Last having the values 1, 2 and 3; the state lookups subtract
        // the same 1 to find their table.
        const auto state = static_cast<CurvePoint>(kind + 1);
        auto& ahead = _markerAhead[static_cast<std::size_t>(kind)];
        auto& behind = _markerBehind[static_cast<std::size_t>(kind)];
        ahead.assign(static_cast<std::size_t>(n), -1);
        behind.assign(static_cast<std::size_t>(n), -1);
        int found = -1;
        // Goes round twice from the back. The first round only finds the marker that points near
        // the end must wrap to; the second writes the table. With four points and one marker at 1,
        // the first round leaves found at 1, so points 3 and 2 get 1 as well.
        for (int i = 2 * n - 1; i >= 0; --i) {
            if (At(i % n).curvePoint == state) found = i % n;
            if (i < n) ahead[static_cast<std::size_t>(i)] = found;
        }
        found = -1;
        // The mirror image: the first round carries the line's last marker over the start, so
        // points before the first marker get that one.
        for (int i = 0; i < 2 * n; ++i) {
            if (At(i % n).curvePoint == state) found = i % n;
            if (i >= n) behind[static_cast<std::size_t>(i - n)] = found;
        }
    }
    Reset(targetPosition);
    // Starts in the state of a car about to finish a round: the first CheckLapped that sees a
    // circuit car in the first quarter returns true and sets the index to 0. Full rounds are
    // counted from there.
    _currentCheckpoint = static_cast<int>(_checkPoints.size()) - 2;
}

void RaceLineTracker::Reset(Vector3 targetPosition) {
    _start = FindClosestSegment(targetPosition, Line(), _circuit);
    _end = (_start + 1) % Count();
    _currentPoint = TrackPoint();
    _currentPoint.Point = At(_start).Point;
    _currentPoint.Direction = At(_start).Direction;
    _currentPoint.AngleForNextpoints = At(_start).AngleForNextpoints;
    _cachedPointAhead = TrackPoint();
    _cachedPointBehind = TrackPoint();
    _currentT = 0.0f;
    // The next Compute then takes its percentage as it comes, without comparing it with the one
    // from before the reset. The percentage, the skipped fraction and the checkpoint index are
    // left alone.
    _computed = false;
}

RaceLineTracker::ClosestPointOnLineSegmentResult RaceLineTracker::ProjectOnCurrentSegment(Vector3 targetPosition) {
    const TrackPoint& a = At(_start);
    const TrackPoint& b = At(_end);
    // With both ends equal the parametric value is 0, which would count as Found and hold the
    // tracker on this segment for good. The branch below reports a side instead, so Compute steps
    // on.
    if ((b.Point - a.Point).SqrMagnitude() > 0.0f) {
        return ClosestPointOnLine(targetPosition, a.Point, b.Point, _currentPoint.Point, _currentT);
    }
    // A segment of no length cannot hold the car: it passes on to the side its direction says.
    _currentPoint.Point = a.Point;
    if (Vector3::Dot(targetPosition - a.Point, a.Direction) >= 0.0f) {
        _currentT = 1.0f;
        return Result::Ahead;
    }
    _currentT = -1.0f;
    return Result::Behind;
}

void RaceLineTracker::PrefetchStepState() const {
    platform::engine::Prefetch(*this);
    if (_start < 0 || _start >= Count()) return;
    platform::engine::PrefetchBytes(&At(_start), 2 * sizeof(TrackPoint));
    platform::engine::PrefetchBytes(&_lengthUpTo[static_cast<std::size_t>(_start)], sizeof(float));
}

void RaceLineTracker::Compute(Vector3 targetPosition) {
    const int n = Count();
    // GetCurve, GetPercentageInCurve and the other distance queries measure from this position,
    // not from the projected point.
    _lastTargetPositionComputed = targetPosition;
    Result result = ProjectOnCurrentSegment(targetPosition);
    // Start and end move together, so the end stays one point after the start, modulo n. Only one
    // neighbour is tried: at normal speed a car crosses into the next segment at most, and this
    // spares a search of the line.
    if (result == Result::Behind) {
        _start = _start == 0 ? n - 1 : _start - 1;
        _end = _end == 0 ? n - 1 : _end - 1;
        result = ProjectOnCurrentSegment(targetPosition);
    } else if (result == Result::Ahead) {
        _start = (_start + 1) % n;
        _end = (_end + 1) % n;
        result = ProjectOnCurrentSegment(targetPosition);
    }
    // On the outside of a bend the position can lie past the end of one segment and before the
    // start of the next, so neither gives Found. The shared corner then serves as the closest
    // point, and the search runs only when that is more than 14 m away.
    if (result != Result::Found && (_currentPoint.Point - targetPosition).Magnitude() > MaxDistAllowedBeforeSearch) {
        _start = FindClosestSegment(targetPosition, Line(), _circuit);
        _end = (_start + 1) % n;
    }
    _currentPoint.Direction = InterpolatedPointDirection(At(_start), At(_end), _currentT);
    _currentPoint.AngleForNextpoints = At(_start).AngleForNextpoints;
    // Length before the segment plus the way along it: a segment starting at 40 m with the point 5
    // m on gives 45, or 0.45 of a 100 m line.
    const float covered = _lengthUpTo[static_cast<std::size_t>(_start)] + (At(_start).Point - _currentPoint.Point).Magnitude();
    const float previous = _percentage;
    _percentage = _trackLength > 0.0f ? covered / _trackLength : 0.0f;
    // Needs the percentage from before this step, which is why it was saved above.
    if (_computed) SkipJump(previous);
    _computed = true;
}

float RaceLineTracker::WrapFraction(float fraction) {
    const float wrapped = fraction - std::floor(fraction);
    // A tiny negative fraction plus 1 can round to exactly 1, which lies outside the range, so it
    // becomes 0. An ordinary one just wraps: -0.1 gives 0.9.
    return wrapped < 1.0f ? wrapped : 0.0f;
}

void RaceLineTracker::SkipJump(float previousPercentage) {
    // The shorter way round: a car never drives half a lap in one step.
    float move = WrapFraction(_percentage - previousPercentage);
    // From 0.98 to 0.02 the wrapped difference is 0.04, a move forward over the line. From 0.02 to
    // 0.98 it is 0.96, which becomes -0.04, a move back.
    if (move >= 0.5f) move -= 1.0f;
    if (std::fabs(move) * _trackLength <= MaxDrivenStep) return;
    // Adding the jump here cancels it in DrivenPercentage. On a 1000 m line a first jump from 0.20
    // to 0.50 adds 0.30, so the driven fraction stays at 0.20 and goes on from there.
    _skipped = WrapFraction(_skipped + move);
}

bool RaceLineTracker::CheckpointWindowReached() const {
    const int last = static_cast<int>(_checkPoints.size()) - 1;
    if (_currentCheckpoint >= last) {
        return false;
    }
    const float driven = DrivenPercentage();
    // The last pair of checkpoints is 1.0 and 0.25, which no fraction can lie between, so only the
    // upper bound is tested: the car is back in the first quarter.
    if (_currentCheckpoint == last - 1) {
        return driven < _checkPoints[static_cast<std::size_t>(last)];
    }
    const auto k = static_cast<std::size_t>(_currentCheckpoint);
    return _checkPoints[k] < driven && driven < _checkPoints[k + 1];
}

bool RaceLineTracker::CheckLapped() {
    if (!_circuit) {
        const int n = Count();
        // Index n - 2 is where the segment ending at the last authored point begins. Asking for
        // the driven fraction as well keeps a car that jumped onto this segment from finishing.
        // The length test comes first and guards the division.
        return _end >= n - 1 && _trackLength > 0.0f && DrivenPercentage() >= _lengthUpTo[static_cast<std::size_t>(n - 2)] / _trackLength;
    }
    if (!CheckpointWindowReached()) {
        return false;
    }
    // Advances one step per call at most: 0 to 1 in the first quarter, then 2, 3 and 4 in the
    // following ones, and 5 on return to the first, which restarts at 0 and reports the lap. A
    // quarter in which no call is made holds the index until the car is seen there.
    ++_currentCheckpoint;
    if (_currentCheckpoint == static_cast<int>(_checkPoints.size()) - 1) {
        _currentCheckpoint = 0;
        return true;
    }
    return false;
}

float RaceLineTracker::WrapWalk(float meters) const {
    // The walks below end by subtracting segment lengths, so an infinite request or a line of no
    // length would keep them going forever. A negative request passes through unchanged and walks
    // nowhere.
    if (!std::isfinite(meters) || !(_trackLength > 0.0f)) {
        return 0.0f;
    }
    // Whole laps lead back to the same place: 250 m on a 100 m line walks 50 m.
    return meters >= _trackLength ? std::fmod(meters, _trackLength) : meters;
}

const TrackPoint& RaceLineTracker::GetPointAhead(float metersAhead) {
    const int n = Count();
    float m = WrapWalk(metersAhead);
    int a = _start;
    float t = _currentT;
    // _start lies in [0, n), so the walk steps round by comparison instead of a modulo.
    while (m > 0.0f) {
        const float c = _segmentLength[static_cast<std::size_t>(a)];
        const float rest = c * (1.0f - t);
        // With 10 m segments, t at 0.4 and 8 m to go, the rest is 6, so the walk moves on with 2 m
        // left and stops at t = 0.2. A segment of no length has a rest of 0 and is stepped over,
        // so the division never meets a zero length.
        if (m < rest) {
            t += m / c;
            break;
        }
        a = a + 1 == n ? 0 : a + 1;
        t = 0.0f;
        m -= rest;
    }
    const TrackPoint& from = At(a);
    const TrackPoint& to = At(a + 1 == n ? 0 : a + 1);
    _cachedPointAhead.Point = from.Point + (to.Point - from.Point) * t;
    _cachedPointAhead.Direction = InterpolatedPointDirection(from, to, t);
    _cachedPointAhead.AngleForNextpoints = from.AngleForNextpoints;
    // The index of the segment start, which also supplied the angle; the point itself lies between
    // this index and the next.
    _cachedPointAhead.PrunedIndex = a;
    return _cachedPointAhead;
}

// The backward walk measures its fraction from the segment's end towards its start, so a car at t
// = 0.3 begins at 0.7 from _end.
const TrackPoint& RaceLineTracker::GetPointBehind(float metersBehind) { return GetPointBehind(metersBehind, _end, 1.0f - _currentT); }

// Walks from s to the point before it, b, with t running the same way; tAhead is the share already
// covered from startIndex towards its predecessor.
const TrackPoint& RaceLineTracker::GetPointBehind(float metersBehind, int startIndex, float tAhead) {
    const int n = Count();
    float m = WrapWalk(metersBehind);
    int s = Wrap(startIndex, n);
    int b = s == 0 ? n - 1 : s - 1;
    float t = tAhead;
    while (m > 0.0f) {
        const float c = (At(s).Point - At(b).Point).Magnitude();
        const float rest = c * (1.0f - t);
        if (m < rest) {
            t += m / c;
            break;
        }
        s = b;
        b = b == 0 ? n - 1 : b - 1;
        m -= rest;
        t = 0.0f;
    }
    const TrackPoint& from = At(s);
    const TrackPoint& to = At(b);
    _cachedPointBehind.Point = from.Point + (to.Point - from.Point) * t;
    _cachedPointBehind.Direction = InterpolatedPointDirection(from, to, t);
    _cachedPointBehind.AngleForNextpoints = from.AngleForNextpoints;
    // Here the index and the angle come from the point the walk left last, which is the higher end
    // of the segment, where GetPointAhead uses the lower one.
    _cachedPointBehind.PrunedIndex = s;
    return _cachedPointBehind;
}

const TrackPoint* RaceLineTracker::GetTrackPointAhead() const {
    // The line never changes, so the answer depends on the segment start alone. A null answer is
    // kept too, which spares a line without markers a full round on every call.
    if (_pointAheadStart == _start) return _pointAhead;
    const int n = Count();
    _pointAheadStart = _start;
    _pointAhead = nullptr;
    // Running to n includes the segment start itself as the last candidate, so a lone marker there
    // is still found.
    for (int k = 1; k <= n; ++k) {
        const TrackPoint& point = At((_start + k) % n);
        if (point.curvePoint != CurvePoint::None) {
            _pointAhead = &point;
            break;
        }
    }
    return _pointAhead;
}

// Looks at startIndex itself first, so callers that want a later marker pass the index plus one.
// That may equal n, which the wrap turns into 0.
const TrackPoint* RaceLineTracker::GetStateTrackPointAhead(int startIndex, CurvePoint state) const {
    if (state == CurvePoint::None) {
        return &At(Wrap(startIndex, Count()));
    }
    const int found = _markerAhead[static_cast<std::size_t>(state) - 1][static_cast<std::size_t>(Wrap(startIndex, Count()))];
    return found < 0 ? nullptr : &At(found);
}

const TrackPoint* RaceLineTracker::GetStateTrackPointBehind(int startIndex, CurvePoint state) const {
    if (state == CurvePoint::None) {
        return &At(Wrap(startIndex, Count()));
    }
    const int found = _markerBehind[static_cast<std::size_t>(state) - 1][static_cast<std::size_t>(Wrap(startIndex, Count()))];
    return found < 0 ? nullptr : &At(found);
}

namespace {

std::optional<TrackPoint> Copy(const TrackPoint* point) { return point != nullptr ? std::optional<TrackPoint>(*point) : std::nullopt; }

}  // namespace

// Takes the Init at or before the segment start, the first Middle after that Init, and the Last at
// or after the segment end. It does not test whether the car is in a curve: on a straight, Init
// comes from the curve behind and Last from the one ahead. PrunedIndex must be the point's own
// index in the line.
TrackCurve RaceLineTracker::GetCurrentCurve() const {
    const TrackPoint* init = GetStateTrackPointBehind(_start, CurvePoint::Init);
    const TrackPoint* mid = init != nullptr ? GetStateTrackPointAhead(init->PrunedIndex + 1, CurvePoint::Middle) : nullptr;
    const TrackPoint* last = GetStateTrackPointAhead(_end, CurvePoint::Last);
    return TrackCurve(Copy(init), Copy(mid), Copy(last));
}

TrackCurve RaceLineTracker::GetCurveAhead() const { return KeptCurveAhead().curve; }

float RaceLineTracker::GetCurveAheadRadius() const { return KeptCurveAhead().radius; }

// Each search starts one past the marker found before, so the three follow in order, and an Init
// at the car's own segment start is passed over. The reference stays good until a query from
// another segment start replaces the record.
const RaceLineTracker::CurveAhead& RaceLineTracker::KeptCurveAhead() const {
    if (!_curveAhead || _curveAhead->start != _start) {
        const TrackPoint* init = GetStateTrackPointAhead(_start + 1, CurvePoint::Init);
        const TrackPoint* mid = init != nullptr ? GetStateTrackPointAhead(init->PrunedIndex + 1, CurvePoint::Middle) : nullptr;
        const TrackPoint* last = mid != nullptr ? GetStateTrackPointAhead(mid->PrunedIndex + 1, CurvePoint::Last) : nullptr;
        TrackCurve curve(Copy(init), Copy(mid), Copy(last));
        const float radius = GetCurveRadius(curve);
        _curveAhead.emplace(CurveAhead{_start, std::move(curve), radius});
    }
    return *_curveAhead;
}

RaceLineTracker::CurveInfo RaceLineTracker::GetCurve() const {
    if (!_curve || _curve->start != _start) {
        int initIndex = -1;
        CurveInfo info = FindCurve(initIndex);
        _curve.emplace(KeptCurve{_start, std::move(info), initIndex});
    }
    CurveInfo info = _curve->info;
    // The car moves within the segment, so this one value is measured afresh on each call. Without
    // an Init ahead the kept distance stands: 0 inside a curve, infinite without markers.
    if (_curve->initIndex >= 0) info.distance = LengthFromUpTo(_lastTargetPositionComputed, _start, _curve->initIndex);
    return info;
}

// Walks on until each marker kind has been seen or the round is complete. The first marker met
// decides the state; a later one of the same kind overwrites an earlier one while another kind is
// still missing.
RaceLineTracker::CurveInfo RaceLineTracker::FindCurve(int& initIndex) const {
    const int n = Count();
    const TrackPoint* first = nullptr;
    const TrackPoint* init = nullptr;
    const TrackPoint* mid = nullptr;
    const TrackPoint* last = nullptr;
    initIndex = -1;
    for (int k = 1; k <= n && (init == nullptr || mid == nullptr || last == nullptr); ++k) {
        const int index = (_start + k) % n;
        const TrackPoint& point = At(index);
        if (point.curvePoint == CurvePoint::None) {
            continue;
        }
        if (first == nullptr) {
            first = &point;
            if (point.curvePoint == CurvePoint::Init) {
                initIndex = index;
            }
        }
        switch (point.curvePoint) {
            case CurvePoint::Init: init = &point; break;
            case CurvePoint::Middle: mid = &point; break;
            case CurvePoint::Last: last = &point; break;
            case CurvePoint::None: break;
        }
    }
    CurveInfo info;
    info.init = Copy(init);
    info.mid = Copy(mid);
    info.last = Copy(last);
    if (first == nullptr) {
        info.distance = kInfinity;
        info.state = CurvePoint::None;
        info.radius = kInfinity;
        return info;
    }
    // A next marker other than Init means the car is already past one: between Init and Middle the
    // state is Middle. The init returned is then the next one round the line, not the one behind
    // the car.
    if (first->curvePoint != CurvePoint::Init) {
        info.distance = 0.0f;
        info.state = first->curvePoint;
        info.radius = kInfinity;
        info.signedAngle = 0.0f;
        return info;
    }
    info.state = CurvePoint::None;
    if (init != nullptr && mid != nullptr && last != nullptr) {
        GetGeometricValuesFromCurve(init->Point, mid->Point, last->Point, info.radius, info.signedAngle);
    } else {
        info.radius = kInfinity;
    }
    return info;
}

void RaceLineTracker::GetGeometricValuesFromCurve(Vector3 init, Vector3 mid, Vector3 last, float& radius, float& signedAng) {
    const float chord = (last - init).Magnitude();
    const float sagitta = (mid - (init + (last - init) * 0.5f)).Magnitude();
    // Circle through the ends of a chord c with sagitta s: c * c / (8 * s) + s / 2. A chord of 8
    // and a sagitta of 2 give 4 + 1 = 5. The sagitta is taken from the chord's midpoint, so this
    // is exact only when mid lies halfway between the ends.
    radius = sagitta > kMinSagitta ? chord * chord / (8.0f * sagitta) + sagitta / 2.0f : kInfinity;
    // The angle at init between the chord and the line to mid, not the turn of the whole curve: on
    // a circular arc with mid halfway it is a quarter of that turn.
    signedAng = -Vector3::SignedAngle(last - init, mid - init, Vector3::Up());
}

float RaceLineTracker::GetCurveRadius(const TrackCurve& curve) {
    if (!curve.IsComplete()) {
        return kInfinity;
    }
    float radius = 0.0f;
    float angle = 0.0f;
    GetGeometricValuesFromCurve(curve.Init->Point, curve.Mid->Point, curve.Last->Point, radius, angle);
    return radius;
}

float RaceLineTracker::GetPercentageInCurve() const {
    const TrackCurve curve = GetCurrentCurve();
    if (!curve.Init || !curve.Last) {
        return 0.0f;
    }
    const float toLast = LengthFromUpTo(_lastTargetPositionComputed, _start, curve.Last->PrunedIndex);
    const float whole = CurveLength(curve.Init->PrunedIndex, curve.Last->PrunedIndex);
    if (!(whole > 0.0f)) {
        return 0.0f;
    }
    // With 80 m from Init to Last and 20 m left, the result is 0.75. It is not clamped.
    return 1.0f - toLast / whole;
}

float RaceLineTracker::GetDistanceRanInsideCurve() const {
    const TrackCurve curve = GetCurrentCurve();
    if (!curve.Init) {
        return 0.0f;
    }
    // Whole segments from Init to the segment start, then the part of the current segment already
    // covered.
    return LengthFromUpTo(curve.Init->PrunedIndex, _start) +
           GetForwardLengthFromParametricValue(_lastTargetPositionComputed, At(_start).Point, At(_end).Point);
}

// Measures to the line point at PrunedIndex, not to the record's own position. For a record from
// GetPointAhead that is the start of its segment.
float RaceLineTracker::GetDistanceToTrackPoint(const TrackPoint& point) const {
    return LengthFromUpTo(_lastTargetPositionComputed, _start, point.PrunedIndex);
}

// Includes the closing segment, also on a point-to-point line, so the last authored point there
// lies below a percentage of 1 whenever that segment has a length.
float RaceLineTracker::GetFullTrackLength(std::span<const TrackPoint> points) {
    float sum = 0.0f;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        sum += SegmentLength(points, i);
    }
    return sum;
}

float RaceLineTracker::GetLengthUpTo(int upTo, std::span<const TrackPoint> points) {
    float sum = 0.0f;
    for (int i = 0; i < upTo; ++i) {
        sum += SegmentLength(points, i);
    }
    return sum;
}

float RaceLineTracker::GetLengthFromUpTo(int from, int upTo, std::span<const TrackPoint> points) {
    return LengthFromUpTo(from, upTo, points, [&](int i) { return SegmentLength(points, i); });
}

float RaceLineTracker::GetLengthFromUpTo(Vector3 pos, int from, int upTo, std::span<const TrackPoint> points) {
    return LengthFromUpTo(pos, from, upTo, points, [&](int i) { return SegmentLength(points, i); });
}

float RaceLineTracker::LengthFromUpTo(int from, int upTo, std::span<const TrackPoint> points, auto&& segmentLength) {
    const int n = static_cast<int>(points.size());
    // A target behind the start is reached over the line's end: of 10 points, from 8 to 2 sums
    // segments 8 to 11, which wrap to 8, 9, 0 and 1. Equal indices give 0, not a lap.
    if (upTo < from) {
        upTo += n;
    }
    float sum = 0.0f;
    for (int i = from; i < upTo; ++i) {
        sum += segmentLength(i);
    }
    return sum;
}

float RaceLineTracker::LengthFromUpTo(Vector3 pos, int from, int upTo, std::span<const TrackPoint> points, auto&& segmentLength) {
    const int n = static_cast<int>(points.size());
    from = Wrap(from, n);
    upTo = Wrap(upTo, n);
    const int next = (from + 1) % n;
    const float first = GetBackwardLengthFromParametricValue(pos, points[static_cast<std::size_t>(from)].Point,
                                                             points[static_cast<std::size_t>(next)].Point);
    if (upTo == from) {
        return first;
    }
    // Whole segments from the next point on; on the closing segment the count wraps to 0
    // rather than adding a lap.
    const int segments = Wrap(upTo - next, n);
    float sum = first;
    for (int k = 0; k < segments; ++k) {
        sum += segmentLength(next + k);
    }
    return sum;
}

float RaceLineTracker::StoredLength(int segment) const { return _segmentLength[static_cast<std::size_t>(Wrap(segment, Count()))]; }

float RaceLineTracker::AddStoredLengths(float sum, int first, int count) const {
    const float* length = _segmentLength.data() + first;
    // With first below n and count at most n, the reads stay inside the doubled array. Adding one
    // at a time to the incoming sum keeps the rounding the same as in the generic version.
    for (int k = 0; k < count; ++k) sum += length[k];
    return sum;
}

float RaceLineTracker::LengthFromUpTo(int from, int upTo) const {
    const int n = Count();
    // The direct read needs both indices in range; others go through the generic sum, which wraps
    // each segment index.
    if (from < 0 || from >= n || upTo < 0 || upTo >= n) {
        return LengthFromUpTo(from, upTo, Line(), [this](int i) { return StoredLength(i); });
    }
    return AddStoredLengths(0.0f, from, upTo < from ? upTo + n - from : upTo - from);
}

float RaceLineTracker::LengthFromUpTo(Vector3 pos, int from, int upTo) const {
    const int n = Count();
    from = Wrap(from, n);
    upTo = Wrap(upTo, n);
    const int next = (from + 1) % n;
    const float first = GetBackwardLengthFromParametricValue(pos, At(from).Point, At(next).Point);
    if (upTo == from) {
        return first;
    }
    // Of 10 points, from 7 to 2 gives next 8 and a count of Wrap(-6, 10) = 4: segments 8, 9, 0 and
    // 1, read as 8 to 11.
    return AddStoredLengths(first, next, Wrap(upTo - next, n));
}

float RaceLineTracker::CurveLength(int init, int last) const {
    // Both indices form the key, and the initial -1 matches no real point, so the first call
    // measures.
    if (init != _curveLengthInit || last != _curveLengthLast) {
        _curveLength = LengthFromUpTo(init, last);
        _curveLengthInit = init;
        _curveLengthLast = last;
    }
    return _curveLength;
}

int RaceLineTracker::FindClosestSegment(Vector3 point, std::span<const TrackPoint> points, bool includeClosing) {
    const int n = static_cast<int>(points.size());
    int best = 0;
    float bestDistance = kInfinity;
    for (int i = 0; i + 1 < n; ++i) {
        const float distance =
            DistanceFromPointToLineSegment(point, points[static_cast<std::size_t>(i)].Point, points[static_cast<std::size_t>(i + 1)].Point);
        // The strict comparison keeps the earliest segment on a tie, and the closing segment below
        // must also be strictly nearer to win.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (!includeClosing) return best;
    const float closing = DistanceFromPointToLineSegment(point, points[static_cast<std::size_t>(n - 1)].Point, points[0].Point);
    return closing < bestDistance ? n - 1 : best;
}

// Clamps closest to the segment but leaves t as computed, so t can be below 0 or above 1 unless
// the result is Found.
RaceLineTracker::ClosestPointOnLineSegmentResult RaceLineTracker::ClosestPointOnLine(Vector3 p, Vector3 a, Vector3 b, Vector3& closest,
                                                                                     float& t) {
    t = FindParametricValueWithinLineSegmet(p, a, b);
    if (t < 0.0f) {
        closest = a;
        return Result::Behind;
    }
    // An exact 1 counts as Ahead, so a shared point belongs to the segment it starts, where t is
    // 0, and not to two segments at once.
    if (t >= 1.0f) {
        closest = b;
        return Result::Ahead;
    }
    closest = PointOnLineFromT(t, a, b);
    return Result::Found;
}

float RaceLineTracker::FindParametricValueWithinLineSegmet(Vector3 p, Vector3 a, Vector3 b) {
    const float lengthSquared = (b - a).SqrMagnitude();
    return lengthSquared > 0.0f ? Vector3::Dot(p - a, b - a) / lengthSquared : 0.0f;
}

// Past either end the nearest point is that end. A segment of no length gives t = 0 and so the
// distance to a.
float RaceLineTracker::DistanceFromPointToLineSegment(Vector3 p, Vector3 a, Vector3 b) {
    const float t = FindParametricValueWithinLineSegmet(p, a, b);
    if (t < 0.0f) {
        return (p - a).Magnitude();
    }
    if (t > 1.0f) {
        return (p - b).Magnitude();
    }
    return (p - PointOnLineFromT(t, a, b)).Magnitude();
}

RaceLineTracker::Vector3 RaceLineTracker::InterpolatedPointDirection(const TrackPoint& start, const TrackPoint& end, float t) {
    return Vector3::Lerp(start.Direction, end.Direction, t);
}

// Expects pos to project between the two points. The projection is not clamped and the length has
// no sign, so a position 2 m short of from also gives 2.
float RaceLineTracker::GetForwardLengthFromParametricValue(Vector3 pos, Vector3 from, Vector3 to) {
    const Vector3 projected = PointOnLineFromT(FindParametricValueWithinLineSegmet(pos, from, to), from, to);
    return (projected - from).Magnitude();
}

// For a position short of from this exceeds the segment: 2 m before a 10 m segment gives 12.
float RaceLineTracker::GetBackwardLengthFromParametricValue(Vector3 pos, Vector3 from, Vector3 to) {
    const Vector3 projected = PointOnLineFromT(FindParametricValueWithinLineSegmet(pos, from, to), from, to);
    return (to - projected).Magnitude();
}

}  // namespace torvane
