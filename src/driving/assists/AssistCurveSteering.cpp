/*
 * Adds a steering suggestion while the car is in the early part of a curve. GetMaxAngle passes the
 * range through and changes only the suggestion. Apply picks between resetting, fading out and
 * ramping in, using the times and last value kept from earlier steps, and CurveSteeringAngle
 * derives the target from the curve's three points.
 */
#include "driving/assists/AssistCurveSteering.h"

#include <cmath>

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/math/MathHelpers.h"
#include "simulation/physics/IPhysicsClock.h"

namespace torvane {

using platform::engine::MathHelpers;
using CurvePoint = TrackPoint::CurvePoint;

namespace {

// Fraction of a delay that has passed; a delay of no length is over at once.
float Progress(float elapsed, float delay) { return delay > 0.0f ? elapsed / delay : 1.0f; }

}  // namespace

SteeringRange AssistCurveSteering::GetMaxAngle(float min, float max, float suggestion) {
    if (_car != nullptr && _car->Speed() > 0.1f) suggestion = Apply(suggestion);
    return {min, max, suggestion};
}

float AssistCurveSteering::Apply(float s) {
    const float t = _clock.FixedTime();
    const TrackPoint* ahead = _car->IdealTrack().GetTrackPointAhead();
    const CurvePoint state = ahead != nullptr ? ahead->curvePoint : CurvePoint::None;
    // Outside a curve the start time keeps moving with the clock, so the ramp begins from zero on
    // the first step inside the next one.
    if (state != CurvePoint::Middle && state != CurvePoint::Last) {
        _firstSuggestionTime = t;
        _lastSuggestion = 0.0f;
        return s;
    }
    if (!InInfluenceZone()) {
        // Past the zone the last value fades from its own time stamp: 4 degrees with a 2 s end
        // delay still adds 3 after 0.5 s.
        return s + MathHelpers::Lerp(_lastSuggestion, 0.0f, Progress(t - _lastSuggestionTime, _data._suggestionEndDelayTime));
    }
    const float target = CurveSteeringAngle() * 57.29578f * _data._strength;
    // The blend starts from the previous result, not from zero, so it closes in faster than a
    // straight ramp. With target 10, progress 0.1 gives 1 and then progress 0.2 gives 2.8.
    const float l = MathHelpers::Lerp(_lastSuggestion, target, Progress(t - _firstSuggestionTime, _data._suggestionBeginDelayTime));
    _lastSuggestion = l;
    _lastSuggestionTime = t;
    // Steering already beyond the suggestion on the same side is left alone. With l = 3, s = 5
    // stays 5, while s = 2 becomes 5 and s = -2 becomes 1.
    if ((l > 0.0f && s > l) || (l < 0.0f && s < l)) return s;
    return s + l;
}

bool AssistCurveSteering::InInfluenceZone() const {
    const RaceLineTracker& tracker = _car->IdealTrack();
    // Either limit keeps the car in the zone, so it leaves only once both the share and the
    // distance have been reached.
    return tracker.GetPercentageInCurve() < _data._curvePercentageRan || tracker.GetDistanceRanInsideCurve() < _data._minCurveDistanceRan;
}

float AssistCurveSteering::CurveSteeringAngle() const {
    const RaceLineTracker& tracker = _car->IdealTrack();
    const TrackCurve curve = tracker.GetCurrentCurve();
    if (!curve.IsComplete()) return 0.0f;
    const float r = RaceLineTracker::GetCurveRadius(curve);
    const float v = _car->Rb().forwardSpeed;
    // Collinear points give an infinite radius and no turn to follow; a car standing still or
    // rolling back has no time on the curve.
    if (!std::isfinite(r) || !(r > 0.0f) || !(v > 0.0f)) return 0.0f;
    const Vector3 init = curve.Init->Point;
    const Vector3 mid = curve.Mid->Point;
    const Vector3 last = curve.Last->Point;
    const float chord2 = (last - init).SqrMagnitude();
    // Law of cosines on the chord from start to end: r = 10 and a chord of 10 give acos(0.5),
    // about 1.047 rad, hence 1.047 s at 10 m/s. The clamp keeps rounding inside the domain of
    // acos.
    const float centralAngle = std::acos(MathHelpers::Clamp(1.0f - chord2 / (2.0f * r * r), -1.0f, 1.0f));
    const float timeOnCurve = r * centralAngle / v;
    if (!(timeOnCurve > 0.0f)) return 0.0f;
    const float turned = Vector3::SignedAngle(mid - init, last - mid, Vector3::Up());
    const float angularSpeed = turned * 0.017453292f / timeOnCurve;
    const float axle = _car->CurrentCarInfo().AxelDistance();
    // Steering angle for a turn rate at this speed: 0.5 rad/s with an axle distance of 2.5 at 10
    // m/s gives asin(0.125), about 0.125 rad. Its sign comes from the signed angle between the two
    // chords.
    const float g = std::asin(MathHelpers::Clamp(angularSpeed * axle / v, -1.0f, 1.0f));
    return std::isfinite(g) ? g : 0.0f;
}

}  // namespace torvane
