/*
 * Blends the player's steering angle toward one that follows the track. Apply takes points ahead
 * on the centre and ideal lines, derives a target angle from the centre line, and sets the
 * strength of the pull from the distance to the ideal line. Near a curve a further factor weakens
 * the pull toward the inside. The curve's side is remembered between calls; the two Compute
 * helpers are stateless.
 */
#include "driving/assists/TrackAssist.h"

#include <cmath>

#include "driving/assists/IDrivenCar.h"

namespace torvane {

namespace {

Vector2 Ground(Vector3 v) { return {v.x, v.z}; }

// Signed angle in degrees from u to v, counter-clockwise (from +x toward +z) positive.
float Angle2D(Vector2 u, Vector2 v) { return Vector2::SignedAngle(u, v); }

// distance / scale clamped to 0..1; a scale of no length saturates at once.
float DistanceFactor(float distance, float scale) {
    if (!(scale > 0.0f)) return distance > 0.0f ? 1.0f : 0.0f;
    return MathHelpers::Clamp01(distance / scale);
}

}  // namespace

void TrackAssist::Awake() {
    if (_car == nullptr) _car = GetComponent<IDrivenCar>();
}

float TrackAssist::Apply(float s) {
    if (_car == nullptr) return s;
    const Vector3 forward = _car->Transform().forward();
    const Vector3 position = _car->Transform().position();
    const Vector2 f = Ground(forward);

    const TrackPoint center = _car->CenterTrack().GetPointAhead(2.0f);
    const TrackPoint ideal = _car->IdealTrack().GetPointAhead(2.0f);
    const Vector2 toCenter = Ground(center.Point - position);
    const Vector2 lineDirection = Ground(center.Direction);

    const RaceLineTracker::CurveInfo curve = _car->CenterTrack().GetCurve();
    float k = 1.0f;
    if (curve.distance < CurveHandlingDistance || curve.state == TrackPoint::CurvePoint::Middle) {
        if (!_inCurve) {
            // The side is fixed on entry and held until the curve is left, so a change in the
            // reported angle midway cannot flip the inside point across the track.
            _curveDir = curve.signedAngle < 0.0f ? -1.0f : 1.0f;
            _inCurve = true;
        }
        // A point on the curve's inside; the nearer the car is to it, the less it is pulled.
        const Vector3 side = Quaternion::AngleAxis(_curveDir * 90.0f, Vector3::Up()) * center.Direction;
        const Vector3 inside = center.Point + side * _data._assistCurveLength;
        // With a length of 10, a car on the centre point is 10 away and keeps the full pull (1),
        // one halfway to the inside point gets 0.5, and one on it gets 0.
        k = DistanceFactor((position - inside).Magnitude(), _data._assistCurveLength);
    } else {
        _inCurve = false;
    }

    // Both angles run from the track's direction to the car's, so a car aligned with the line gets
    // 0 from the first.
    const float a1 = Angle2D(lineDirection, f);
    const float a2 = Angle2D(toCenter, f);
    const AssistCurve assist = ComputeAssistCurve(position, center.Point, ideal.Point, _data._assistCurveLength, _data._assistPow,
                                                  _data._assistDirMax, _data._assistInfluenceMax);
    const float target = MathHelpers::Lerp(a1, a2, assist.centerBlend);
    // A car facing across or against the track keeps its own steering. The test follows the curve
    // handling, so the remembered side stays current even then.
    if (Vector3::Dot(forward, center.Direction) <= 0.0f) return s;
    const float influence =
        ComputeAssistInfluence(assist.idealDistance, _data._assistInfluencePow, _data._influenceBase, _data._assistStrength);
    return MathHelpers::Lerp(s, target, k * influence);
}

TrackAssist::AssistCurve TrackAssist::ComputeAssistCurve(Vector3 position, Vector3 trackCenter, Vector3 idealCenter, float trackWidth,
                                                         float assistPow, float maxCenter, float maxIdeal) {
    // The cap is applied before the power: 5 off the line with a width of 10, a maximum of 0.8 and
    // a power of 2 gives 0.5 * 0.8 = 0.4, then a blend of 0.16.
    const float dc = DistanceFactor((position - trackCenter).Magnitude(), trackWidth);
    const float di = DistanceFactor((position - idealCenter).Magnitude(), trackWidth);
    return {std::pow(dc * maxCenter, assistPow), std::pow(di * maxIdeal, assistPow), dc * maxCenter, di * maxIdeal};
}

float TrackAssist::ComputeAssistInfluence(float distanceToIdealFactor, float influencePow, float influenceBase, float assistStrength) {
    // The base keeps some pull even on the ideal line. With a power of 2 and a base of 0.1, a
    // factor of 0.5 gives 0.25, while 0.2 gives 0.04 and is raised to 0.1; strength scales the
    // result afterwards.
    return MathHelpers::Clamp(std::pow(distanceToIdealFactor, influencePow), influenceBase, 1.0f) * assistStrength;
}

}  // namespace torvane
