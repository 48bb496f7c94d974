#pragma once

#include "driving/bots/BotSensing.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class BotBehaviourConfig;
class BrakeAssist;
class IDrivenCar;

// How a bot's actions read and write the bot: the values being built this step, its limits,
// its car and the object it sits on.
class IStateMachineBotHandler {
public:
    virtual ~IStateMachineBotHandler() = default;

    virtual IDrivenCar& DrivenCar() = 0;
    // -1 when reversing, else 0..1 before scaling.
    virtual float Thrust() const = 0;
    virtual void SetThrust(float thrust) = 0;
    // 0..1 before scaling.
    virtual float BrakeIntensity() const = 0;
    virtual void SetBrakeIntensity(float brakeIntensity) = 0;
    // Degrees, positive to the right.
    virtual float SteeringAngle() const = 0;
    virtual void SetSteeringAngle(float steeringAngle) = 0;
    virtual bool InBrakeTrigger() const = 0;
    virtual void SetInBrakeTrigger(bool inBrakeTrigger) = 0;
    // Desired heading on the ground (x = world x, y = world z), summed by the direction actions.
    virtual Vector2 TargetDirection() const = 0;
    virtual void SetTargetDirection(Vector2 direction) = 0;
    virtual const BotBehaviourConfig& BehaviourConfig() const = 0;
    virtual BrakeAssist& GetBrakeAssist() = 0;
    virtual float CurrentMaxThrust() const = 0;
    // The transform of the car object the handler sits on.
    virtual const platform::engine::Transform& Transform() const = 0;
    // Its world pose: read once per step while the step's actions run, read afresh otherwise.
    virtual BotPose Pose() const = 0;
    // The car object, read for its physics layer.
    virtual const platform::engine::Entity& CarObject() const = 0;
    virtual bool LastLap() const = 0;
    virtual void SetCanReverse(bool canReverse) = 0;
    // Sends this step's thrust, steering and brake to the car.
    virtual void SetCarInputExternal() = 0;
};

}  // namespace torvane
