#pragma once

#include <array>
#include <memory>

#include "driving/bots/BotBehaviour.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "driving/input/ACarInputHandler.h"

namespace torvane {

class BrakeAssist;
class IDrivenCar;

// The autopilot that takes over the local player's car once it has finished: full throttle or
// full brake against the centre line's curve speed, steering by its BotBehaviour.
class ArcadeBotHandler : public ACarInputHandler {
public:
    static constexpr float DelayStep = 0.3f;

    ArcadeBotHandler();
    ~ArcadeBotHandler() override;

    void Setup(const BotBehaviourConfig& config);
    void UpdateLocalPlayerPoint(float botProgression, float localPlayerProgression) override;
    void PhysicsStep();

    bool CanReverse() const override { return _canReverse; }
    bool InBrakeTrigger() const { return _inBrakeTrigger; }
    float CurrentMaxThrust() const { return _currentMaxThrust; }

protected:
    void Awake() override;
    void FixedUpdate() override { PhysicsStep(); }
    void SetCanReverse(bool value) override { _canReverse = value; }
    void SetCarInput() override;

    // What this step decided, before it is sent.
    float ThrustToSend() const { return _thrust; }
    float SteeringAngleToSend() const { return _steeringAngle; }
    float BrakeIntensityToSend() const { return _brakeIntensity; }
    IDrivenCar* DrivenCar() const { return _car; }

private:
    IDrivenCar* _car = nullptr;
    float _thrust = 0.0f;
    float _steeringAngle = 0.0f;
    float _brakeIntensity = 0.0f;
    bool _inBrakeTrigger = false;
    float _delayTimer = 0.0f;
    bool _canReverse = false;
    float _desiredSpeed = 0.0f;
    std::array<platform::engine::Collider*, 1> _colliders{};
    std::unique_ptr<BotBehaviourConfig> _config;
    std::unique_ptr<BotBehaviour> _behaviour;
    float _currentMaxThrust = 1.0f;
    // Added as the state-machine bots have one; the arcade bot never consults it.
    BrakeAssist* _brakeAssist = nullptr;
};

}  // namespace torvane
