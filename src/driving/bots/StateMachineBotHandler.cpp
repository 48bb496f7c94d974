/*
 * Runs the actions that the state machine picks for each physics step; they build thrust, brake,
 * steering and heading in this handler, which passes the input to the car through SetCarInput.
 * Awake has to find the car before Setup, and until Setup has built the state machine a step does
 * nothing.
 */
#include "driving/bots/StateMachineBotHandler.h"

#include "driving/assists/BrakeAssist.h"
#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotAIStateMachine.h"
#include "driving/bots/IBotAIAction.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/Time.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

StateMachineBotHandler::StateMachineBotHandler() : _behaviourConfig(std::make_unique<BotBehaviourConfig>()) {}

StateMachineBotHandler::~StateMachineBotHandler() = default;

void StateMachineBotHandler::Awake() {
    ACarInputHandler::Awake();
    _car = GetComponent<IDrivenCar>();
}

void StateMachineBotHandler::Setup(const BotBehaviourConfig& config) {
    if (_car == nullptr) {
        Logger::LogError("[Bots] The bot's object has no car to drive");
        return;
    }
    _behaviourConfig = config.Clone();
    _currentMaxThrust = _behaviourConfig->maxThrust;
    _brakeAssist = entity()->AddComponent<BrakeAssist>();
    _brakeAssist->UpdateConfig(BrakeAssistCalibration{});
    // Built last, so that car, config and brake assist are in place for whatever reads them
    // through this handler.
    _stateMachine = std::make_unique<BotAIStateMachine>(*this);
}

void StateMachineBotHandler::UpdateLocalPlayerPoint(float botProgression, float localPlayerProgression) {
    if (_car == nullptr) return;
    // Positive when the bot leads: 2.5 against 2.25 laps on a track of length 1000 gives 250.
    const float distance = (botProgression - localPlayerProgression) * _car->CenterTrack().TrackLength();
    _currentMaxThrust = UpdateMaxThrust(*_behaviourConfig, _currentMaxThrust, distance, botProgression);
}

void StateMachineBotHandler::PhysicsStep() {
    if (!Enabled || _car == nullptr || _stateMachine == nullptr) return;
    // With Delay 2 the wait is 0.6 s; the step that completes it still returns, so driving starts
    // on the next.
    if (_delayTimer < static_cast<float>(Delay) * DelayStep) {
        _delayTimer += platform::engine::Time::deltaTime();
        return;
    }
    const std::span<IBotAIAction* const> actions = _stateMachine->Update();
    _stepPose = BotPose::Of(*transform());
    for (IBotAIAction* action : actions) action->Run();
    // Without the reset, the next Update would read this step's old pose.
    _stepPose.reset();
}

void StateMachineBotHandler::PrefetchStepState() const {
    if (_stateMachine != nullptr) _stateMachine->PrefetchStepState();
}

void StateMachineBotHandler::SetCarInput() {
    if (_car != nullptr) _car->SetInput(_thrust, _steeringAngle, _brakeIntensity);
}

// With 3 laps this is true while lap is 2.
bool StateMachineBotHandler::LastLap() const { return _raceCarState != nullptr && _numberOfLaps == _raceCarState->lap + 1; }

}  // namespace torvane
