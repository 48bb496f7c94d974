/*
 * Picks a speed cap from the centre track's curve info and turns it into either full throttle or
 * full brake. The cap is the top speed unless the car is in a curve or within braking distance of
 * one; the curve's speed is kept between steps.
 */
#include "driving/bots/IdealSpeedAction.h"

#include <cmath>

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

using CurvePoint = TrackPoint::CurvePoint;

IdealSpeedAction::IdealSpeedAction(IStateMachineBotHandler& handler) : _handler(handler), _car(handler.DrivenCar()) {}

float IdealSpeedAction::DesiredSpeed(const IDrivenCar& car, float radius) {
    const CarInfo& info = car.CurrentCarInfo();
    if (std::isinf(radius)) return info.TopSpeed();
    // With friction 10 and radius 40 the root is 20; threshold 0.2 and control 0.5 raise it to 22.
    return std::sqrt(info.DynamicFriction() * radius) * (1.0f + info.StaticFrictionThreshold() * MathHelpers::Clamp01(info.DriftControl()));
}

void IdealSpeedAction::Run() {
    const RaceLineTracker::CurveInfo curve = _car.CenterTrack().GetCurve();
    float cap = _car.CurrentCarInfo().TopSpeed();
    if (curve.state == CurvePoint::Middle) {
        // Worked out here only if no approach step has set it yet.
        if (_desiredSpeed == 0.0f) _desiredSpeed = DesiredSpeed(_car, curve.radius);
        cap = _desiredSpeed;
    } else if (curve.state == CurvePoint::None && curve.init) {
        _desiredSpeed = DesiredSpeed(_car, curve.radius);
        if (curve.distance <= _car.MinDistToDesiredSpeedBraking(_desiredSpeed) * _handler.BehaviourConfig().breakPointDistMultiplier) {
            cap = _desiredSpeed;
        }
    }
    const bool braking = cap < _car.Speed();
    _handler.SetInBrakeTrigger(braking);
    _handler.SetThrust(braking ? 0.0f : 1.0f);
    _handler.SetBrakeIntensity(braking ? 1.0f : 0.0f);
}

}  // namespace torvane
