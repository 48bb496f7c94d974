/*
 * Drives a car by itself, deciding throttle, brake and steering afresh in each physics step. Setup
 * must come first, because PhysicsStep does nothing until the behaviour exists. A step picks a
 * speed cap from the centre line's curve, chooses full throttle or full brake, lets a blocked car
 * reverse, then scales the result and sends it. UpdateLocalPlayerPoint adjusts the throttle limit
 * between steps.
 */
#include "driving/bots/ArcadeBotHandler.h"

#include "driving/assists/BrakeAssist.h"
#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotSensing.h"
#include "driving/bots/DecideReverseAction.h"
#include "driving/bots/IdealSpeedAction.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/Time.h"

namespace torvane {

using CurvePoint = TrackPoint::CurvePoint;

// A default configuration keeps the pointer valid for progress updates that arrive before Setup.
ArcadeBotHandler::ArcadeBotHandler() : _config(std::make_unique<BotBehaviourConfig>()) {}

ArcadeBotHandler::~ArcadeBotHandler() = default;

void ArcadeBotHandler::Awake() {
    ACarInputHandler::Awake();
    _car = GetComponent<IDrivenCar>();
}

void ArcadeBotHandler::Setup(const BotBehaviourConfig& config) {
    if (_car == nullptr) {
        Logger::LogError("[Bots] The arcade bot's object has no car to drive");
        return;
    }
    _config = config.Clone();
    _behaviour = std::make_unique<BotBehaviour>(*_car, *transform(), *entity());
    _currentMaxThrust = _config->maxThrust;
    _brakeAssist = entity()->AddComponent<BrakeAssist>();
}

void ArcadeBotHandler::UpdateLocalPlayerPoint(float botProgression, float localPlayerProgression) {
    if (_car == nullptr) return;
    // Progress is counted in track lengths: 0.52 against 0.50 on a 4000 m track puts the bot 80 m
    // ahead, and a negative distance means it is behind.
    const float distance = (botProgression - localPlayerProgression) * _car->CenterTrack().TrackLength();
    _currentMaxThrust = UpdateMaxThrust(*_config, _currentMaxThrust, distance, botProgression);
}

void ArcadeBotHandler::PhysicsStep() {
    if (!Enabled || _behaviour == nullptr) return;
    // A Delay of 2 holds the bot for about 0.6 s, during which no input is sent.
    if (_delayTimer < static_cast<float>(Delay) * DelayStep) {
        _delayTimer += platform::engine::Time::deltaTime();
        return;
    }

    const RaceLineTracker::CurveInfo curve = _car->CenterTrack().GetCurve();
    float cap = _car->CurrentCarInfo().TopSpeed();
    if (curve.state == CurvePoint::Middle) {
        // The speed chosen on the approach is kept through the curve; it is worked out here only
        // if there was no approach to set it.
        if (_desiredSpeed == 0.0f) _desiredSpeed = IdealSpeedAction::DesiredSpeed(*_car, curve.radius);
        cap = _desiredSpeed;
    } else if (curve.state == CurvePoint::None && curve.init) {
        _desiredSpeed = IdealSpeedAction::DesiredSpeed(*_car, curve.radius);
        // A multiplier above 1 brakes earlier: a braking distance of 40 m times 1.5 applies the
        // cap from 60 m.
        if (curve.distance <= _car->MinDistToDesiredSpeedBraking(_desiredSpeed) * _config->breakPointDistMultiplier) cap = _desiredSpeed;
    }
    _inBrakeTrigger = cap < _car->Speed();
    _thrust = _inBrakeTrigger ? 0.0f : 1.0f;
    _brakeIntensity = _inBrakeTrigger ? 1.0f : 0.0f;

    _steeringAngle = BotSensing::SteeringForTravel(_behaviour->GetSteeringAngle(), _car->Speed());

    // The speed is tested first, so the box is checked only for a slow car. This block must follow
    // the cap decision, because it overrides that throttle and brake.
    if (_car->Speed() < DecideReverseAction::StuckSpeed &&
        BotSensing::ReverseBoxBlocked(*_car, BotPose::Of(*transform()), entity()->layer(), _colliders)) {
        _canReverse = true;
        _brakeIntensity = 0.0f;
        _thrust = -1.0f;
    } else {
        _canReverse = false;
    }

    // Scaling comes last so that it also limits reversing: -1 with a limit of 0.8 sends -0.8.
    _thrust *= _currentMaxThrust;
    _brakeIntensity *= _config->maxBreak;
    SetCarInput();
}

void ArcadeBotHandler::SetCarInput() {
    if (_car != nullptr) _car->SetInput(_thrust, _steeringAngle, _brakeIntensity);
}

}  // namespace torvane
