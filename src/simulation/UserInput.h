#pragma once

#include <cstdint>
#include <memory>

#include "config/game/PhysicsStatsFactor.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// One physics tick of a car's driver input, with everything needed to repeat the tick. The
// multiplier set is shared by reference: copies of an input see the same set.
struct UserInput {
    std::uint32_t Tick = 0;
    float Thrust = 0.0f;         // -1 to 1 after clamping
    float SteeringAngle = 0.0f;  // degrees
    float BrakeIntensity = 0.0f; // 0 to 1
    float RubberBandFactor = 1.0f;
    std::shared_ptr<PhysicsStatsFactor> StatsFactor = std::make_shared<PhysicsStatsFactor>();
    float SlipStreamingFactor = 0.0f;  // 0 to 1
    float TimeStamp = 0.0f;            // synchronised network clock when the tick was predicted
    // The car-to-car collision response carried by the tick.
    Vector3 PositionOffset;
    Vector3 VelocityOffset;
    Vector3 AngVelOffset;
};

}  // namespace torvane
