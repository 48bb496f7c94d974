/*
 * Overwrites thrust and brake with full reverse when the car is slow and blocked, so it has to run
 * after the actions that set them and before the input is sent.
 */
#include "driving/bots/DecideReverseAction.h"

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotSensing.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

DecideReverseAction::DecideReverseAction(IStateMachineBotHandler& handler) : _handler(handler), _car(handler.DrivenCar()) {}

void DecideReverseAction::Run() {
    if (_car.Speed() < StuckSpeed && BotSensing::ReverseBoxBlocked(_car, _handler.Pose(), _handler.CarObject().layer(), _colliders)) {
        _handler.SetCanReverse(true);
        _handler.SetThrust(-1.0f);
        _handler.SetBrakeIntensity(0.0f);
        return;
    }
    // Thrust and brake keep what earlier actions set.
    _handler.SetCanReverse(false);
}

}  // namespace torvane
