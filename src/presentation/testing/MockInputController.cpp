/*
 * Each update reads four keys, runs them through the steering ramp and throttle, and passes the
 * resulting direction to the attached handler.
 */
#include "presentation/testing/MockInputController.h"

#include "driving/input/ACarInputHandler.h"
#include "platform/engine/input/Input.h"

namespace torvane {

using platform::engine::AnimationCurve;
using platform::engine::Input;

MockInputController::MockInputController() : _inputController(AnimationCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f), 1.0f, 1.2f, 0.6f) {}

void MockInputController::SetInputHandler(ACarInputHandler* handler) { _handler = handler; }

void MockInputController::Update() {
    _valuea = Input::GetKey("a");
    _values = Input::GetKey("s");
    _valued = Input::GetKey("d");
    _valuew = Input::GetKey("w");
    _inputController.HandleThrottle(_values, _valuew);
    _inputController.HandleSteering(_valuea, _valued, 1.0f);
    // The ramp has already advanced by here even without a handler, so one attached later receives
    // the current steering, not a start from the centre.
    if (ACarInputHandler* handler = _handler.Get()) handler->SetInputDirection(_inputController.Direction());
}

}  // namespace torvane
