#include "driving/bots/CalculateSteeringAngle.h"

#include "driving/bots/BotSensing.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

CalculateSteeringAngle::CalculateSteeringAngle(IStateMachineBotHandler& handler) : _handler(handler), _transform(handler.Transform()) {}

void CalculateSteeringAngle::Run() {
    const Vector2 heading = _handler.TargetDirection().Normalized();
    _handler.SetSteeringAngle(BotSensing::SignedAngle(heading, BotSensing::Ground(_transform.forward())));
}

}  // namespace torvane
