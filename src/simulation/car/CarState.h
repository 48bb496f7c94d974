#pragma once

#include <cstdint>
#include <memory>

#include "config/game/PhysicsStatsFactor.h"
#include "foundation/core/INetworkReader.h"
#include "foundation/core/INetworkWriter.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// The simulated state of one car after one tick. The multiplier set is shared by reference:
// copies (Clone, Set, copy construction and assignment) share it, and reading from the wire
// writes the five received values into the set the record already holds. Debug is never
// copied and never sent.
struct CarState {
    // 100 bytes: the tick, four vectors and twelve floats.
    static constexpr std::size_t WireSize = 4 + 4 * 12 + 12 * 4;

    float Debug = 0.0f;
    std::uint32_t Tick = 0;  // the tick of the input that produced the state
    Vector3 Position;
    Vector3 Velocity;
    Vector3 EulerAngles;  // degrees
    Vector3 AngularVelocity;
    float SteeringAngle = 0.0f;  // degrees
    float Thrust = 0.0f;
    float BreakIntensity = 0.0f;
    float SlipStreamingFactor = 0.0f;
    float RubberBandFactor = 1.0f;
    float Latency = 0.0f;       // s, the car's latency mean when the state was taken
    float LateralSpeed = 0.0f;  // not sent
    float Timestamp = 0.0f;     // s of the synchronised network clock, of the tick's input
    std::shared_ptr<PhysicsStatsFactor> StatsFactor = std::make_shared<PhysicsStatsFactor>();

    CarState() = default;
    // The set is taken in the initialiser, so that a copy allocates no set of its own.
    CarState(const CarState& other) : StatsFactor(other.StatsFactor) { CopyFrom(other); }
    CarState& operator=(const CarState& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }

    CarState Clone() const { return *this; }
    void Set(const CarState& state) { *this = state; }

    void Serialize(INetworkWriter& writer) const;
    // Throws FormatException for a value that is not finite, leaving the record as it was; a
    // short payload throws the reader's end-of-stream error.
    void Deserialize(INetworkReader& reader);

    // The wire values, read and checked but not yet taken.
    struct WireValues;
    static WireValues Read(INetworkReader& reader);
    void Take(const WireValues& values);

private:
    void CopyFrom(const CarState& other);
};

struct CarState::WireValues {
    std::uint32_t Tick = 0;
    Vector3 Position;
    Vector3 Velocity;
    Vector3 EulerAngles;
    Vector3 AngularVelocity;
    float SteeringAngle = 0.0f;
    float Latency = 0.0f;
    float Thrust = 0.0f;
    float BreakIntensity = 0.0f;
    float RubberBandFactor = 0.0f;
    float SlipStreamingFactor = 0.0f;
    float Timestamp = 0.0f;
    PhysicsStatsFactor StatsFactor;
};

}  // namespace torvane
