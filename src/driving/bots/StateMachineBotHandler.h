#pragma once

#include <memory>
#include <optional>

#include "driving/bots/BotBehaviourConfig.h"
#include "driving/bots/IBotAIStateMachine.h"
#include "driving/bots/IStateMachineBotHandler.h"
#include "driving/input/ACarInputHandler.h"

namespace torvane {

class BrakeAssist;
class IDrivenCar;
struct RaceCarState;

// A bot's driver: each fixed physics step, once its start delay has passed, it runs the action
// list of its AI state machine, which computes thrust, brake and steering and hands them to the
// car. It sits on the bot car's object.
class StateMachineBotHandler : public ACarInputHandler, public IStateMachineBotHandler {
public:
    // Seconds of start delay per unit of Delay.
    static constexpr float DelayStep = 0.3f;

    StateMachineBotHandler();
    ~StateMachineBotHandler() override;

    // Once, right after the handler is added: keeps the config, adds a brake assist with the
    // default calibration to the car object and builds the state machine.
    void Setup(const BotBehaviourConfig& config);
    void SetNumberOfLaps(int laps) override { _numberOfLaps = laps; }
    void SetRaceCarState(std::shared_ptr<const RaceCarState> state) override { _raceCarState = std::move(state); }
    // Progressions are laps plus the fraction of the current lap.
    void UpdateLocalPlayerPoint(float botProgression, float localPlayerProgression) override;
    // The step routine: what the engine runs each fixed physics step.
    void PhysicsStep();
    void PrefetchStepState() const override;

    bool CanReverse() const override { return _canReverse; }
    const IBotAIStateMachine* StateMachine() const { return _stateMachine.get(); }

    IDrivenCar& DrivenCar() override { return *_car; }
    float Thrust() const override { return _thrust; }
    void SetThrust(float thrust) override { _thrust = thrust; }
    float BrakeIntensity() const override { return _brakeIntensity; }
    void SetBrakeIntensity(float brakeIntensity) override { _brakeIntensity = brakeIntensity; }
    float SteeringAngle() const override { return _steeringAngle; }
    void SetSteeringAngle(float steeringAngle) override { _steeringAngle = steeringAngle; }
    bool InBrakeTrigger() const override { return _inBrakeTrigger; }
    void SetInBrakeTrigger(bool inBrakeTrigger) override { _inBrakeTrigger = inBrakeTrigger; }
    Vector2 TargetDirection() const override { return _targetDirection; }
    void SetTargetDirection(Vector2 direction) override { _targetDirection = direction; }
    const BotBehaviourConfig& BehaviourConfig() const override { return *_behaviourConfig; }
    BrakeAssist& GetBrakeAssist() override { return *_brakeAssist; }
    float CurrentMaxThrust() const override { return _currentMaxThrust; }
    const platform::engine::Transform& Transform() const override { return *transform(); }
    BotPose Pose() const override { return _stepPose ? *_stepPose : BotPose::Of(*transform()); }
    const platform::engine::Entity& CarObject() const override { return *entity(); }
    bool LastLap() const override;
    void SetCanReverse(bool canReverse) override { _canReverse = canReverse; }
    void SetCarInputExternal() override { SetCarInput(); }

protected:
    void Awake() override;
    void FixedUpdate() override { PhysicsStep(); }
    void SetCarInput() override;

private:
    IDrivenCar* _car = nullptr;
    float _thrust = 0.0f;
    float _brakeIntensity = 0.0f;
    bool _canReverse = false;
    float _steeringAngle = 0.0f;
    bool _inBrakeTrigger = false;
    Vector2 _targetDirection = Vector2::Zero();
    std::unique_ptr<BotBehaviourConfig> _behaviourConfig;
    BrakeAssist* _brakeAssist = nullptr;
    float _currentMaxThrust = 1.0f;
    std::unique_ptr<IBotAIStateMachine> _stateMachine;
    std::shared_ptr<const RaceCarState> _raceCarState;
    // Set while a step's actions run: none of them moves the car.
    std::optional<BotPose> _stepPose;
    float _delayTimer = 0.0f;
    int _numberOfLaps = 0;
};

}  // namespace torvane
