#pragma once

#include <cstdint>
#include <memory>

#include "config/game/PhysicsStatsFactor.h"
#include "foundation/core/IMessageBase.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// One physics tick of a car's driver input, with everything needed to repeat the tick. The
// multiplier set is shared by reference: copies of an input see the same set, and reading from
// the wire writes into the set the input already holds.
struct UserInput final : IMessageBase {
    // 84 bytes: the tick, eleven floats and three vectors.
    static constexpr std::size_t WireSize = 4 + 11 * 4 + 3 * 12;

    std::uint32_t Tick = 0;
    float Thrust = 0.0f;          // -1 to 1 after clamping
    float SteeringAngle = 0.0f;   // degrees
    float BrakeIntensity = 0.0f;  // 0 to 1
    float RubberBandFactor = 1.0f;
    std::shared_ptr<PhysicsStatsFactor> StatsFactor = std::make_shared<PhysicsStatsFactor>();
    float SlipStreamingFactor = 0.0f;  // 0 to 1
    float TimeStamp = 0.0f;            // synchronised network clock when the tick was predicted
    // The car-to-car collision response carried by the tick.
    Vector3 PositionOffset;
    Vector3 VelocityOffset;
    Vector3 AngVelOffset;

    // Neutral input with a new all-ones multiplier set; tick and time stamp stay.
    void Reset();
    void SetData(const UserInput& input) { *this = input; }
    UserInput Clone() const { return *this; }

    // Every float and vector is a finite number.
    bool IsFinite() const;

    void Serialize(INetworkWriter& writer) const override;
    // Throws FormatException for a value that is not finite, leaving the input as it was; a
    // short payload throws the reader's end-of-stream error.
    void Deserialize(INetworkReader& reader) override;
};

}  // namespace torvane
