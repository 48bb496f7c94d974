/*
 * Draws a coloured strip along the ideal line from behind the car to ahead of it. Setup must
 * supply the car and drawer first; Apply then rebuilds the points and colours on each call,
 * comparing the car's speed with the speed for the curve ahead and locating where braking must
 * begin. Separately, an arrow can be tinted or hidden through its renderer.
 */
#include "driving/assists/BrakeArrowsAssist.h"

#include "driving/assists/IDrivenCar.h"

namespace torvane {

using platform::engine::Color;
using CurvePoint = TrackPoint::CurvePoint;

// Both references are kept as pointers, so the car and the drawer must outlive their use here.
void BrakeArrowsAssist::Setup(IDrivenCar& car, IBrakeLineDrawer& drawer) {
    _car = &car;
    _drawer = &drawer;
    _points.reserve(PointBudget);
    _colors.reserve(PointBudget);
    _warning.SetKeys(
        {{Color(0.0f, 1.0f, 0.0f, 1.0f), 0.0f}, {Color(1.0f, 0.92f, 0.016f, 1.0f), 0.05f}, {Color(1.0f, 0.0f, 0.0f, 1.0f), 0.5f}},
        {{1.0f, 0.0f}, {1.0f, 1.0f}});
    _drawer->Create(1.0f, Quaternion::Euler(90.0f, 0.0f, 0.0f));
}

void BrakeArrowsAssist::Apply() {
    if (_car == nullptr || _drawer == nullptr) return;
    RaceLineTracker& tracker = _car->IdealTrack();
    const TrackPoint* ahead = tracker.GetTrackPointAhead();
    const CurvePoint state = ahead != nullptr ? ahead->curvePoint : CurvePoint::None;
    const TrackCurve curve = tracker.GetCurveAhead();
    const float curveSpeed = _car->IdealSpeed(RaceLineTracker::GetCurveRadius(curve));
    const float speed = _car->Rb().velocity.Magnitude();
    // A curve speed that is not positive counts as the worst ratio, which also avoids dividing by
    // zero.
    const float ratio = curveSpeed > 0.0f ? speed / curveSpeed : 1.4f;
    // Maps ratios 0.9..1.4 to 0..1 on the gradient: 0.925 gives 0.05, yellow, and 1.15 gives 0.5,
    // red, which then holds up to the end.
    const Color warning = _warning.Evaluate((MathHelpers::Clamp(ratio, 0.9f, 1.4f) - 0.9f) * 2.0f);
    const Color green = _warning.Evaluate(0.0f);

    // Line distance from the car to the braking point of the next curve (negative: behind it).
    float brakingPoint = MathHelpers::Infinity;
    if (state == CurvePoint::Init && curve.Init) {
        brakingPoint = tracker.GetDistanceToTrackPoint(*curve.Init) - _car->MinDistToDesiredSpeedBraking(curveSpeed);
    }
    const bool inCurve = state == CurvePoint::Middle || state == CurvePoint::Last;
    const float drawn = _behindDistance + _aheadDistance;
    const bool markBraking = !inCurve && brakingPoint >= -_behindDistance && brakingPoint <= _aheadDistance;

    _points.clear();
    _colors.clear();
    const auto add = [&](float along) {
        const TrackPoint& point = along < 0.0f ? tracker.GetPointBehind(-along) : tracker.GetPointAhead(along);
        _points.push_back(point.Point + Vector3::Up() * _offset);
        const bool warn = inCurve || (markBraking && along >= brakingPoint);
        _colors.push_back(warn ? warning : green);
    };
    // Two places are held back for the extra pair at the braking point, so the line never exceeds
    // PointBudget.
    const int samples = PointBudget - 2;
    bool braked = false;
    for (int i = 0; i < samples; ++i) {
        const float along = -_behindDistance + drawn * static_cast<float>(i) / static_cast<float>(samples - 1);
        if (markBraking && !braked && along >= brakingPoint) {
            // The pair sits close together so that green turns to the warning colour over a short
            // stretch: 0.5 m on a 50 m line. The flag lets it in once.
            add(brakingPoint - drawn * 0.01f);
            add(brakingPoint);
            braked = true;
        }
        add(along);
    }
    _drawer->SetLine(_points, _colors);
}

void BrakeArrowsAssist::OnDestroy() {
    if (_drawer != nullptr) _drawer->Destroy();
}

void BrakeAssisArrow::SetArrowColor(Color color) {
    CurrentColor = color;
    if (_renderer == nullptr) return;
    // Nearly transparent arrows are hidden rather than drawn. The colour is recorded above even
    // when there is no renderer.
    if (color.a < 0.05f) {
        _renderer->SetVisible(false);
        return;
    }
    _renderer->SetVisible(true);
    _renderer->SetColor("_Color", color);
}

}  // namespace torvane
