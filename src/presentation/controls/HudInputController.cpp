/*
 * Carries player input from the view to the car's input handler. Setup configures the view,
 * Present subscribes to its events, and SetCarFields supplies the car and handler, without which
 * the input callbacks return early. Each callback builds a direction, x for steering and y for
 * throttle or brake, and FinalStep applies the overrides and hands it on. Left/right and keyboard
 * input share one path, which integrates key presses over time; tilt and joystick values are used
 * directly.
 */
#include "presentation/controls/HudInputController.h"

#include <cmath>

#include "config/driving/AssistConfig.h"
#include "config/driving/InputConfig.h"
#include "driving/assists/AssistCalibrations.h"
#include "driving/assists/AssistPreferences.h"
#include "driving/assists/IDrivenCar.h"
#include "driving/input/ACarInputHandler.h"
#include "driving/input/SensitivityPreference.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/services/PreferenceStore.h"
#include "presentation/cameras/CameraMath.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/IControlsContext.h"
#include "presentation/controls/ITouchInputController.h"
#include "presentation/controls/SteeringRamp.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarInfo.h"

namespace torvane {

using platform::engine::Input;
using platform::engine::PreferenceStore;
using platform::engine::Time;

HudInputController::HudInputController(HudInputView& view, Dependencies dependencies)
    : _view(&view), _viewAlive(&view), _dependencies(std::move(dependencies)) {}

// The subscribed lambdas capture this, so they must be removed before the controller goes.
HudInputController::~HudInputController() { Dismiss(); }

void HudInputController::Setup(views::IScreenContext&, GameCameraController* cameraController, const InputCalibrationData& inputData) {
    Setup(cameraController, inputData);
}

// The control type is set first because SetControlSensitivity works on the panel it selects.
// Without a context the scheme is None, the rear-view button is hidden and the brake buttons are
// off.
void HudInputController::Setup(GameCameraController* cameraController, const InputCalibrationData& inputData) {
    _cameraController = cameraController;
    _inputData = inputData;
    const IControlsContext* context = _dependencies.context.get();
    _view->SetControlType(context ? context->SelectedControl() : ControlType::None);
    _view->SetDisplayRearViewButton(context && context->RaceCount() > 0);
    _view->SetBrakeButtonsState(context && context->IsTutorialStepFinished(TutorialStep::SecondRace));
    ChangeCamera(GameplayCameraType::BehindLow);
    SetControlSensitivity();
    UpdateAssists();
}

void HudInputController::Present(bool) {
    // A second Present would subscribe everything twice and lose the first set of handles, leaving
    // callbacks that Dismiss could not remove.
    if (_presented) return;
    _presented = true;
    _view->entity()->SetActive(true);
    // Dismiss unsubscribes by index, so the order of this list must match the indices 0 to 4
    // there.
    _viewSubscriptions = {
        _view->OnLeftRight.Subscribe([this](bool l, bool r, bool a, bool b, float k) { OnLeftRight(l, r, a, b, k); }),
        _view->OnProcessKeyboard.Subscribe([this](bool l, bool r, bool a, bool b, float k) { OnLeftRight(l, r, a, b, k); }),
        _view->OnHandleAccelerometer.Subscribe([this](Vector2 d, bool a, bool b) { OnHandleAccelerometer(d, a, b); }),
        _view->OnProcessJoystick.Subscribe([this] { OnProcessJoystick(); }),
        _view->OnRearViewChange.Subscribe([this](bool held) { _lookBack = held; }),
    };
    if (IControlsContext* context = _dependencies.context.get()) {
        _cameraTypeSubscription = context->CameraTypeChanged().Subscribe([this](GameplayCameraType type) { ChangeCamera(type); });
        _headBobSubscription = context->HeadBobChanged().Subscribe([this](bool enable) {
            if (_cameraController) _cameraController->SetBobEnable(enable);
        });
    }
}

void HudInputController::Dismiss() {
    if (!_presented) return;
    _presented = false;
    if (IControlsContext* context = _dependencies.context.get()) {
        context->CameraTypeChanged().Unsubscribe(_cameraTypeSubscription);
        context->HeadBobChanged().Unsubscribe(_headBobSubscription);
    }
    if (_viewAlive) {
        _view->OnLeftRight.Unsubscribe(_viewSubscriptions[0]);
        _view->OnProcessKeyboard.Unsubscribe(_viewSubscriptions[1]);
        _view->OnHandleAccelerometer.Unsubscribe(_viewSubscriptions[2]);
        _view->OnProcessJoystick.Unsubscribe(_viewSubscriptions[3]);
        _view->OnRearViewChange.Unsubscribe(_viewSubscriptions[4]);
        _view->entity()->SetActive(false);
    }
    _viewSubscriptions.clear();
}

// Hide and Show only switch the entity and leave the subscriptions in place. They use the view
// unchecked, so it must still exist.
void HudInputController::Hide() { _view->entity()->SetActive(false); }
void HudInputController::Show() { _view->entity()->SetActive(true); }

void HudInputController::ChangeCamera(GameplayCameraType type) {
    if (_cameraController) _cameraController->SetActiveCamera(type);
    _view->ChangeCamera(type);
    // The head-bob setting is applied again after each camera change, once the new camera is
    // active.
    if (_cameraController && _dependencies.context) _cameraController->SetBobEnable(_dependencies.context->HeadBob());
}

void HudInputController::SetCarFields(ICar& car, ACarInputHandler& handler, platform::engine::Transform*) {
    _vehicle = &car;
    _inputHandler = &handler;
    _drivenCar = car.GetComponent<IDrivenCar>();
    const Vector3 forward = car.transform()->forward();
    // The heading is flattened onto the ground plane and scaled: a car facing (0, 0, 1) gives (0,
    // 0.1).
    _dirVec = Vector2{forward.x, forward.z} * 0.1f;
    if (ITouchInputController* selected = _view->SelectedPanel()) selected->SetInitialDirection(_dirVec);
    // The touch panels are all given the car, not just the selected one, so a later switch of
    // scheme finds it already there.
    for (ControlType type : {ControlType::Accelerometer, ControlType::LeftRightOpposingSide, ControlType::LeftRightSameSide,
                             ControlType::LeftRightOpposingSideBothToBrake, ControlType::LeftRightOpposingSideLessArea}) {
        if (ITouchInputController* panel = _view->PanelOf(type)) panel->SetDependencies(&car);
    }
    handler.CanBreak = _dependencies.context && _dependencies.context->IsTutorialStepFinished(TutorialStep::SecondRace);
}

void HudInputController::SetControlSensitivity() {
    ITouchInputController* panel = _view->SelectedPanel();
    // The None scheme has no panel and no family: nothing to tune.
    if (panel == nullptr || !_dependencies.inputConfig) return;
    panel->SetSensitivity(SensitivityPreference::Read((*_dependencies.inputConfig)[_view->CurrentControlType()]));
}

// Switches the scheme only; the sensitivity for the new panel is applied by SetControlSensitivity.
void HudInputController::UpdateSelectedControl() {
    if (_dependencies.context) _view->SetControlType(_dependencies.context->SelectedControl());
}

void HudInputController::UpdateAssists() {
    if (!_dependencies.assistConfig) return;
    const AssistPreferences devicePreferences;
    // The fallback object is a local declared before this reference, so it outlives the
    // calibrations that read through it.
    const IAssistPreferences& preferences = _dependencies.assistPreferences ? *_dependencies.assistPreferences : devicePreferences;
    const AssistCalibrations calibrations(*_dependencies.assistConfig, preferences);
    const int level = calibrations.SavedLevel(Assist::Steering);
    // A saved level of 0 turns the steering assist off; higher levels pick their own calibration.
    _steeringAssist.UpdateConfig(level > 0, calibrations.Steering(level));
}

void HudInputController::HighlightBrakeButtons() {
    if (ITouchInputController* panel = _view->SelectedPanel()) panel->HighlightBrakeButtons();
}

void HudInputController::CallBrakeAttention(float intensity) {
    if (ITouchInputController* panel = _view->SelectedPanel()) panel->CallBrakeAttention(intensity);
}

void HudInputController::SetBrakeButtonsState(bool enable) {
    // The handler's flag decides whether braking reaches the car, while the view's governs the
    // buttons, so both must change together.
    if (ACarInputHandler* handler = _inputHandler.Get()) handler->CanBreak = enable;
    _view->SetBrakeButtonsState(enable);
}

bool HudInputController::IsDragging() const {
    switch (_view->CurrentControlType()) {
        case ControlType::LeftRightOpposingSide:
        case ControlType::LeftRightSameSide:
        case ControlType::LeftRightOpposingSideBothToBrake:
        // The four left/right schemes need a selected panel here, as the pointer is not checked.
        case ControlType::LeftRightOpposingSideLessArea: return _view->SelectedPanel()->IsDragging;
        // The small dead zone ignores an almost level device: with the default curve and
        // sensitivity 1, a lean of 0.025 g gives exactly 0.05 and does not count.
        case ControlType::Accelerometer: return _view->GetPanels().accelerometer->Direction.Magnitude() > 0.05f;
        case ControlType::Keyboard: return Input::GetKey("a") || Input::GetKey("d");
        case ControlType::None: return false;
    }
    return false;
}

void HudInputController::ShowControlTipsConditioned(bool force, float tipDuration, bool curveLeft, bool curveRight) {
    ITouchInputController* panel = _view->SelectedPanel();
    if (panel == nullptr) return;
    // The count is kept per control scheme, so a player who changes scheme can get the first-time
    // tip again.
    const std::string key = "showCounter_" + EnumName(_view->CurrentControlType());
    const int shown = PreferenceStore::GetInt(key, 0);
    const IControlsContext* context = _dependencies.context.get();
    // Forced tips also raise the count, so one shown before the first race is finished uses up the
    // first-time showing.
    const bool firstTime = shown == 0 && context && context->IsTutorialStepFinished(TutorialStep::FirstRace);
    const bool longAbsence = context && context->DaysSinceLastSession() > TipsAbsenceDays;
    if (!force && !firstTime && !longAbsence) return;
    PreferenceStore::SetInt(key, shown + 1);
    PreferenceStore::Save();
    panel->ShowControlTips(tipDuration, curveLeft, curveRight);
}

float HudInputController::SteeringCurve(float inputTime) const {
    const auto& data = _inputData.LeftRightData();
    // A calibration without curves steers linearly rather than failing the race.
    if (!data || data->CurrentCurveIndex() < 0 || data->CurrentCurveIndex() >= data->CurvesNumber()) return inputTime;
    return data->Curve().Evaluate(inputTime);
}

// Steering is an accumulated position, not a direct key value: a single key moves _inputTime
// toward its side, while both keys or none let it drift back to 0, each case with its own time.
// The position is then limited to the angle the car may use, shaped by the curve and sent on.
void HudInputController::OnLeftRight(bool left, bool right, bool accel, bool brake, float sensitivity) {
    ICar* car = _vehicle.Get();
    if (car == nullptr || !_inputHandler) return;
    const float deltaTime = Time::deltaTime();
    const auto& data = _inputData.LeftRightData();
    const float single = data ? data->SingleInputMaxTime() : 1.0f;
    const float both = data ? data->BothInputMaxTime() : 2.0f;
    const float none = data ? data->NoInputMaxTime() : 0.5f;
    const auto rate = [deltaTime, sensitivity](float seconds) { return SteeringRamp::Step(deltaTime, seconds, sensitivity); };

    if (left && !right) {
        _inputTime -= rate(single);
    } else if (right && !left) {
        _inputTime += rate(single);
    } else if (_inputTime != 0.0f) {
        // With _inputTime at 0.01 and a step of 0.03, next is -0.02; the sign has flipped, so the
        // result is 0. Without this the wheel would jitter around the centre.
        const float next = _inputTime - MathHelpers::Sign(_inputTime) * rate(left && right ? both : none);
        // The return toward the centre never crosses it.
        _inputTime = MathHelpers::Sign(next) != MathHelpers::Sign(_inputTime) || next == 0.0f ? 0.0f : next;
    }

    const float baseMax = car->BaseCarInfo().MaxSteerAngle();
    const float currentMax = car->CurrentCarInfo().MaxSteerAngle();
    float lo = -currentMax;
    float hi = currentMax;
    // For a driven car the assist supplies both limits, and they need not be symmetrical;
    // otherwise the current maximum applies equally to each side.
    if (_drivenCar) {
        const SteeringRange range = _steeringAssist.GetAssistedMaxSteeringAngle(-1.0f, *_drivenCar);
        lo = range.min;
        hi = range.max;
    }
    // Limits are taken relative to the base angle: a base of 30 and a current maximum of 15 give
    // -0.5 to 0.5. Clamping the stored value, not just the output, keeps a long press from
    // building up excess that would delay the return.
    _inputTime = MathHelpers::Clamp(_inputTime, CameraMath::SafeRatio(lo, baseMax), CameraMath::SafeRatio(hi, baseMax));

    // The curve shapes only the output; _inputTime stays unshaped so that the next frame's step
    // starts from the right place.
    const float x = SteeringCurve(_inputTime);
    _direction = {x, 0.0f};
    // Acceleration wins when both flags are set; with neither, y keeps the 0 assigned above.
    if (accel) {
        _LeftRightActive = true;
        _direction.y = 1.0f;
    } else if (brake) {
        _LeftRightActive = true;
        _direction.y = -1.0f;
    } else {
        _LeftRightActive = false;
    }
    _view->SetInputDirectionVisualEuler({0.0f, x * currentMax, 0.0f});
    FollowReverseTip();
    FinalStep();
    ShowBraking(brake);
}

void HudInputController::OnHandleAccelerometer(Vector2 direction, bool accel, bool brake) {
    // FollowReverseTip, ShowBraking and FinalStep use the handler without a check, so each input
    // callback must test it before calling them.
    if (!_vehicle || !_inputHandler) return;
    _direction = {direction.x, accel ? 1.0f : (brake ? -1.0f : 0.0f)};
    FollowReverseTip();
    ShowBraking(brake);
    FinalStep();
}

void HudInputController::OnProcessJoystick() {
    if (!_vehicle || !_inputHandler) return;
    // Both axes replace the whole direction, so the left/right accumulator plays no part here.
    _direction = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    FinalStep();
}

void HudInputController::FollowReverseTip() {
    if (ITouchInputController* panel = _view->SelectedPanel()) panel->SetReverseTipState(_inputHandler->CanReverse());
}

// The view shows braking only when the handler would accept it.
void HudInputController::ShowBraking(bool brake) { _view->UpdateBraking(brake && _inputHandler->CanBreak); }

void HudInputController::FinalStep() {
    // This must precede the CanBreak test: while braking is barred, the -1 from the space bar is
    // overwritten with 1.
    if (Input::GetKey("space")) _direction.y = -1.0f;
    // Before the second tutorial race the car always accelerates.
    if (!_inputHandler->CanBreak) _direction.y = 1.0f;
    // The rear-view button and the key are combined each time, so releasing one keeps the view
    // back while the other is held.
    if (_cameraController) _cameraController->LookBack(_lookBack || Input::GetKey("e"));
    // The handler gets the direction last, after the overrides, so Direction() and the car see the
    // same value.
    _inputHandler->SetInputDirection(_direction);
}

}  // namespace torvane
