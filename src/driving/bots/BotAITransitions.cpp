#include "driving/bots/BotAITransitions.h"

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotAIStates.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

bool IsInsideCurve(IStateMachineBotHandler& handler) {
    const TrackPoint* first = handler.DrivenCar().CenterTrack().GetTrackPointAhead();
    return first != nullptr && (first->curvePoint == TrackPoint::CurvePoint::Middle || first->curvePoint == TrackPoint::CurvePoint::Last);
}

BotAITransitionBase::BotAITransitionBase(IBotAIStateMachine& machine, IBotAIStateMachine::State target)
    : _target(machine.States().at(target).get()) {}

NullBotAITransition::NullBotAITransition() : _target(std::make_unique<NullBotAIState>()) {}

NullBotAITransition::~NullBotAITransition() = default;

}  // namespace torvane
