#include "driving/assists/AssistCleanStraight.h"

#include <cmath>

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/Time.h"

namespace torvane {

SteeringRange AssistCleanStraight::GetMaxAngle(float min, float max, float suggestion) {
    const SteeringRange unchanged{min, max, suggestion};
    if (_car == nullptr) return unchanged;
    const TrackPoint* ahead = _car->IdealTrack().GetTrackPointAhead();
    const bool beforeCurve = ahead != nullptr && ahead->curvePoint == TrackPoint::CurvePoint::Init;
    const float v = _car->Speed();
    if (!beforeCurve || !(v > 0.1f) || !_car->IsOnTarmac()) return unchanged;

    const float threshold = _car->CurrentCarInfo().StaticFrictionThreshold();
    const float axle = _car->BaseCarInfo().AxelDistance();
    const float deltaTime = platform::engine::Time::fixedDeltaTime();
    // The slip angle at which the lateral speed reaches the grip threshold, then the steering
    // angle that turns the car by that much within one step.
    const float a1 = std::asin(-(_data._frictionPercent * threshold) / (_data._avoidLackOfAccuracy + v));
    const float theta = std::asin(-a1 * axle / (deltaTime * v)) * 57.29578f;
    if (!std::isfinite(theta)) return unchanged;
    if (theta <= max) max = theta;
    if (-theta >= min) min = -theta;
    return {min, max, suggestion};
}

}  // namespace torvane
