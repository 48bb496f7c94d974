/*
 * Answers whether the car is inside a curve, which moves bots between Overtake and Turning, and
 * binds each transition to its target state. The marker search is repeated only when the tracker,
 * its point list or the start index differs from the previous call.
 */
#include "driving/bots/BotAITransitions.h"

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotAIStates.h"
#include "driving/bots/IStateMachineBotHandler.h"

namespace torvane {

namespace {

// With a Middle or Last marker ahead, the curve's beginning already lies behind the car. Finding
// no marker counts as being outside.
bool FirstMarkerAheadInsideCurve(const RaceLineTracker& tracker) {
    const TrackPoint* first = tracker.GetTrackPointAhead();
    return first != nullptr && (first->curvePoint == TrackPoint::CurvePoint::Middle || first->curvePoint == TrackPoint::CurvePoint::Last);
}

}  // namespace

bool CurveSide::IsInsideCurve(IStateMachineBotHandler& handler) {
    const RaceLineTracker& tracker = handler.DrivenCar().CenterTrack();
    const RaceLineTracker::Points* points = &tracker.TrackLinePoints();
    if (&tracker != _tracker || points != _points || tracker.StartIndex() != _start) {
        _tracker = &tracker;
        _points = points;
        _start = tracker.StartIndex();
        _inside = FirstMarkerAheadInsideCurve(tracker);
    }
    return _inside;
}

// The pointer does not own the state, so the machine's table must outlive the transition.
BotAITransitionBase::BotAITransitionBase(IBotAIStateMachine& machine, IBotAIStateMachine::State target)
    : _target(machine.States().at(target).get()) {}

NullBotAITransition::NullBotAITransition() : _target(std::make_unique<NullBotAIState>()) {}

NullBotAITransition::~NullBotAITransition() = default;

}  // namespace torvane
