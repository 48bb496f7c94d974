/*
 * Turns the summed target direction into a wheel angle, so it must run after the actions that add
 * to that sum.
 */
#include "driving/bots/CalculateSteeringAngle.h"

#include <cmath>

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotSensing.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

CalculateSteeringAngle::CalculateSteeringAngle(IStateMachineBotHandler& handler) : _handler(handler) {}

void CalculateSteeringAngle::Run() {
    const float speed = _handler.DrivenCar().Speed();
    const Vector2 heading = _handler.TargetDirection().Normalized();
    float angle = BotSensing::SignedAngle(heading, BotSensing::Ground(_handler.Pose().forward));
    const float previous = BotSensing::SteeringForTravel(_handler.SteeringAngle(), speed);
    // With the target almost straight behind, a tiny change flips the angle's sign. Keeping the
    // previous side stops the wheels from swinging from lock to lock.
    if (std::abs(angle) > BehindAngle && std::abs(previous) > BehindAngle && (angle > 0.0f) != (previous > 0.0f)) angle = -angle;
    _handler.SetSteeringAngle(BotSensing::SteeringForTravel(angle, speed));
}

}  // namespace torvane
