/*
 * Adds a pull of weight 1 toward a centre line point ahead to the target direction, keeping what
 * other actions have added.
 */
#include "driving/bots/CalculateCoherenceDirAction.h"

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

CalculateCoherenceDirAction::CalculateCoherenceDirAction(IStateMachineBotHandler& handler) : _handler(handler), _car(handler.DrivenCar()) {}

WeightedDirection CalculateCoherenceDirAction::GetCoherenceDir() {
    const float top = _car.CurrentCarInfo().TopSpeed();
    // A car whose top speed is taken away looks no farther than at standstill.
    const float s = top > 0.0f ? _car.Speed() / top : 0.0f;
    const float nearEnd = _car.IsDrifting() ? 30.0f : 10.0f;
    // Squaring keeps the look-ahead short until the car is fast: at half the top speed it is 17.5,
    // or 32.5 while drifting. It also makes reversing count like driving forward.
    const float lookAhead = MathHelpers::Lerp(nearEnd, 40.0f, s * s);
    const Vector3 point = _car.CenterTrack().GetPointAhead(lookAhead).Point;
    return {BotSensing::Ground(point - _handler.Pose().position), 1.0f};
}

void CalculateCoherenceDirAction::Run() {
    const WeightedDirection pull = GetCoherenceDir();
    _handler.SetTargetDirection(_handler.TargetDirection() + pull.direction.Normalized() * pull.weight);
}

}  // namespace torvane
