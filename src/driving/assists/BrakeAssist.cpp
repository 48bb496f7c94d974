/*
 * Limits the driver's input by a speed cap taken from the ideal line. GetSpeedCap works out the
 * cap from the track point and curve ahead; it is static and keeps no state, so other callers can
 * pass their own multiplier and look-ahead. Apply compares the cap with the body's velocity and
 * returns a brake value, the driver's own braking or a throttle fraction.
 */
#include "driving/assists/BrakeAssist.h"

#include <algorithm>

#include "driving/assists/IDrivenCar.h"

namespace torvane {

using CurvePoint = TrackPoint::CurvePoint;

void BrakeAssist::Awake() {
    if (_car == nullptr) _car = GetComponent<IDrivenCar>();
}

BrakeAssist::SpeedCap BrakeAssist::GetSpeedCap(IDrivenCar& car, float idealSpeedMultiplier, const BrakeAssistCalibration& zone,
                                               bool lastLap, float lookAhead) {
    RaceLineTracker& tracker = car.IdealTrack();
    const TrackPoint* ahead = tracker.GetTrackPointAhead();
    const CurvePoint state = ahead != nullptr ? ahead->curvePoint : CurvePoint::None;
    const TrackCurve curve = tracker.GetCurveAhead();
    const float radius = tracker.GetCurveAheadRadius();
    const float top = car.CurrentCarInfo().TopSpeed();
    // With no curve rule in force the cap stays at top speed, so every early return means "no
    // curve limit".
    SpeedCap result{top, top};

    if (state == CurvePoint::Init) {
        // Past the finish of the last lap the line wraps onto the next lap's first curve.
        if (lastLap && curve.Mid && curve.Mid->PrunedIndex < tracker.StartIndex()) return result;
        if (!curve.Init) return result;
        const float desired = car.IdealSpeed(radius) * idealSpeedMultiplier;
        const float brakeDistance = car.MinDistToDesiredSpeedBraking(desired);
        if (tracker.GetDistanceToTrackPoint(*curve.Init) <= brakeDistance + lookAhead) result.cap = desired;
    } else if (state == CurvePoint::Middle || state == CurvePoint::Last) {
        // Either test is enough, so a short curve whose percentage runs up quickly is still
        // covered for the minimum distance.
        const bool inZone =
            tracker.GetPercentageInCurve() < zone._curvePercentageRan || tracker.GetDistanceRanInsideCurve() < zone._minCurveDistanceRan;
        if (inZone) result.cap = car.IdealSpeed(radius) * idealSpeedMultiplier;
    }
    return result;
}

float BrakeAssist::Apply(float y, bool lastLap) {
    if (_car == nullptr) return y;
    const SpeedCap speed = GetSpeedCap(*_car, _data._idealSpeedMultiplier, _data, lastLap, 0.0f);
    const float v2 = _car->Rb().velocity.SqrMagnitude();
    // Squares are compared to spare a square root. The lower value wins: with an intensity of 0.6,
    // an input of 0.5 becomes -0.6, while a driver braking at -1 keeps -1.
    if (speed.cap * speed.cap < v2) return std::min(-_data._autoBrakeIntensity, y);
    // Braking by the driver passes through unchanged; any other input is replaced, so a cap of 60
    // with a top speed of 80 gives 0.75.
    if (y < 0.0f) return y;
    // A car whose top speed is taken away is allowed no throttle.
    return speed.top > 0.0f ? speed.cap / speed.top : 0.0f;
}

}  // namespace torvane
