/*
 * Turns the player's input direction into thrust, steering and brake for the car on each physics
 * step, while the frame step only drives the HUD brake warning. Awake adds the assist components,
 * UpdateAssists decides which of them take part, and FixedUpdate chains the enabled ones before
 * SetCarInput sends the result. Both steps do nothing until Enabled is set.
 */
#include "driving/input/ArcadeCarInputHandler.h"

#include <algorithm>

#include "driving/assists/AssistCalibrations.h"
#include "driving/assists/IDrivenCar.h"
#include "driving/input/IHudInputController.h"
#include "simulation/car/ICar.h"
#include "simulation/car/RaceCarState.h"
#include "simulation/physics/CarInfo.h"

namespace torvane {

void ArcadeCarInputHandler::Awake() {
    ACarInputHandler::Awake();
    auto* object = entity();
    _steeringAssist = object->AddComponent<SteeringAssistComponent>();
    _trackAssist = object->AddComponent<TrackAssist>();
    _inputDirAssist = object->AddComponent<BrakeAssist>();
    _hudBrakeAssist = object->AddComponent<HUDBrakeAssist>();
    _drivenCar = GetComponent<IDrivenCar>();
}

void ArcadeCarInputHandler::SetIHudInputController(std::shared_ptr<IHudInputController> vc) {
    if (_hudBrakeAssist) _hudBrakeAssist->SetIHudInputController(std::move(vc));
}

// With 3 laps this holds while the record's lap is 2; without a race record it is false.
bool ArcadeCarInputHandler::LastLap() const { return _raceCarState && _numberOfLaps == _raceCarState->lap + 1; }

void ArcadeCarInputHandler::UpdateAssists(const AssistConfig& assistConfig, const IAssistPreferences& preferences) {
    const AssistCalibrations calibrations(assistConfig, preferences);
    const int trackLevel = calibrations.SavedLevel(Assist::Track);
    const int steeringLevel = calibrations.SavedLevel(Assist::Steering);
    const int brakeLevel = calibrations.SavedLevel(Assist::Brake);
    _trackAssistEnable = trackLevel > 0;
    _steeringAssistEnable = steeringLevel > 0;
    _autoBrakeEnable = brakeLevel > 0;
    _hudWarnBrakeEnable = calibrations.SavedLevel(Assist::HudBrake) > 0;

    if (_trackAssist) _trackAssist->UpdateConfig(calibrations.Track(trackLevel));
    if (_steeringAssist) _steeringAssist->UpdateConfig(_steeringAssistEnable, calibrations.Steering(steeringLevel));
    // The HUD warning has no calibration of its own: it takes the brake assist's.
    const auto brake = calibrations.Brake(brakeLevel);
    if (_inputDirAssist) _inputDirAssist->UpdateConfig(brake);
    if (_hudBrakeAssist) {
        _hudBrakeAssist->UpdateConfig(brake);
        // Update stops calling Apply once the warning is off, so the reset has to happen here.
        if (!_hudWarnBrakeEnable) _hudBrakeAssist->Reset();
    }
}

void ArcadeCarInputHandler::FixedUpdate() {
    ICar* car = Car();
    if (!Enabled || car == nullptr) return;

    // One signed value carries both pedals: 0.6 gives thrust 0.6 and brake 0, while -1 gives
    // thrust 0 and brake 1. The brake assist therefore acts before the split.
    const float vertical = _autoBrakeEnable && _inputDirAssist ? _inputDirAssist->Apply(_inputDirection.y, LastLap()) : _inputDirection.y;
    _thurst = std::clamp(vertical, 0.0f, 1.0f);

    // Scaled to degrees before the assists see it: an input of 0.5 with a 30 degree limit asks for
    // 15. The steering assist receives the track assist's result, so swapping the two changes the
    // outcome.
    float steering = _inputDirection.x * car->CurrentCarInfo().MaxSteerAngle();
    if (_trackAssistEnable && _trackAssist) steering = _trackAssist->Apply(steering);
    if (_steeringAssistEnable && _steeringAssist && _drivenCar) steering = _steeringAssist->Apply(*_drivenCar, steering);
    _steeringAngle = CanSteer ? steering : 0.0f;

    // Thrust is not gated: with braking forbidden a brake wish gives neither.
    _breakIntensity = CanBreak ? -std::clamp(vertical, -1.0f, 0.0f) : 0.0f;
    SetCarInput();
}

void ArcadeCarInputHandler::Update() {
    if (Enabled && _hudWarnBrakeEnable && _hudBrakeAssist) _hudBrakeAssist->Apply(LastLap());
}

void ArcadeCarInputHandler::SetCarInput() {
    if (ICar* car = Car()) car->SetInput(_thurst, _steeringAngle, _breakIntensity);
}

}  // namespace torvane
