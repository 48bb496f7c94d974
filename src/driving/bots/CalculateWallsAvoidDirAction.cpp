/*
 * Adds a weighted pull toward the centre track to the heading that the direction actions sum up,
 * or nothing when the weight is 0.
 */
#include "driving/bots/CalculateWallsAvoidDirAction.h"

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

CalculateWallsAvoidDirAction::CalculateWallsAvoidDirAction(IStateMachineBotHandler& handler)
    : _handler(handler), _car(handler.DrivenCar()) {}

WeightedDirection CalculateWallsAvoidDirAction::GetAvoidWallsDir() {
    const Vector3 position = _handler.Pose().position;
    const float distance = BotSensing::Ground(_car.CenterTrack().CurrentPoint().Point - position).Magnitude();
    const float weight = MathHelpers::Clamp(BotSensing::WallsWeight(distance), 0.0f, MaxWeight);
    if (!(weight > 0.0f)) return {};
    // The pull aims at a point ahead, so the car rejoins the line while still moving forward.
    return {BotSensing::Ground(_car.CenterTrack().GetPointAhead(10.0f).Point - position), weight};
}

void CalculateWallsAvoidDirAction::Run() {
    const WeightedDirection pull = GetAvoidWallsDir();
    if (!(pull.weight > 0.0f)) return;
    // Normalizing leaves the strength to the weight alone: at 0.7 the pull has length 0.7, however
    // far the point is.
    _handler.SetTargetDirection(_handler.TargetDirection() + pull.direction.Normalized() * pull.weight);
}

}  // namespace torvane
