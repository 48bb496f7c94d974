#pragma once

#include "simulation/car/CarState.h"

namespace torvane {

// How a remote car keeps up with the server's car: it is put onto each newer state the server
// sends and runs forward from it with the state's own input by the state's age, so that it
// stands where the server's car is now rather than where it was when the state was taken. A
// state stamped ahead of the local clock is as unknown as one older than MaxExtrapolationAge:
// both run forward by MaxExtrapolationAge. Until its first state the car stands still; from
// then on it steps with that state's input every physics step.
class RemoteCarMotion {
public:
    static constexpr float MaxExtrapolationAge = 0.8f;  // s

    // The steps that run a state forward: whole steps of the car's step length, then one
    // partial step for the rest.
    struct StepPlan {
        int fullSteps = 0;
        float restDeltaTime = 0.0f;  // s, 0 when the duration is a whole number of steps
    };

    // True when the car extrapolates from state: it has a tick and is newer than the state the
    // car last extrapolated from, which it then becomes.
    bool StartFrom(const CarState& state);
    // A state was taken; the car has left its spawn pose.
    bool Started() const { return _started; }
    // The state the car last extrapolated from; an empty one before any.
    const CarState& LastState() const { return _lastState; }

    // How far a state stamped at timestamp runs forward at now.
    static float ExtrapolationAge(float timestamp, float now);
    // duration in steps of stepDeltaTime; no steps when the step length is not positive.
    static StepPlan PlanSteps(float duration, float stepDeltaTime);

private:
    CarState _lastState;
    bool _started = false;
};

}  // namespace torvane
