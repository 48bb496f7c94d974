/*
 * Resets, checks and transfers one tick of driver input. Serialize and Deserialize pass bare
 * values with no field names, so both must list the fields in the same order, with the five
 * multipliers between the vectors and the slipstream factor. A field added to one belongs in the
 * other, in IsFinite and in WireSize too.
 */
#include "simulation/UserInput.h"

#include "simulation/WireChecks.h"

namespace torvane {

void UserInput::Reset() {
    Thrust = 0.0f;
    SteeringAngle = 0.0f;
    BrakeIntensity = 0.0f;
    RubberBandFactor = 1.0f;
    PositionOffset = Vector3::Zero();
    VelocityOffset = Vector3::Zero();
    AngVelOffset = Vector3::Zero();
    // A new set is allocated instead of resetting the old one, because copies of this input may
    // still point to it.
    StatsFactor = std::make_shared<PhysicsStatsFactor>();
    SlipStreamingFactor = 0.0f;
}

bool UserInput::IsFinite() const {
    // Tick is an integer and needs no check. A null StatsFactor counts as finite, and the short
    // circuit keeps it from being dereferenced.
    return WireChecks::AllFinite(Thrust, SteeringAngle, BrakeIntensity, RubberBandFactor, PositionOffset, VelocityOffset, AngVelOffset,
                                 SlipStreamingFactor, TimeStamp) &&
           (!StatsFactor || WireChecks::AllFinite(StatsFactor->UTopSpeed(), StatsFactor->UAirDragCoeff(), StatsFactor->UBreakConstant(),
                                                  StatsFactor->UDynamicFriction(), StatsFactor->UStaticFrictionThreshold()));
}

// StatsFactor must not be null here. The bytes add up as 4 for the tick, 16 for four floats, 36
// for the vectors, 20 for the multipliers and 8 for the last two floats: 84.
void UserInput::Serialize(INetworkWriter& writer) const {
    writer.Write(Tick);
    writer.Write(Thrust);
    writer.Write(SteeringAngle);
    writer.Write(BrakeIntensity);
    writer.Write(RubberBandFactor);
    writer.Write(PositionOffset);
    writer.Write(VelocityOffset);
    writer.Write(AngVelOffset);
    writer.Write(StatsFactor->UTopSpeed());
    writer.Write(StatsFactor->UAirDragCoeff());
    writer.Write(StatsFactor->UBreakConstant());
    writer.Write(StatsFactor->UDynamicFriction());
    writer.Write(StatsFactor->UStaticFrictionThreshold());
    writer.Write(SlipStreamingFactor);
    writer.Write(TimeStamp);
}

void UserInput::Deserialize(INetworkReader& reader) {
    const std::uint32_t tick = reader.ReadUInt32();
    const float thrust = reader.ReadSingle();
    const float steeringAngle = reader.ReadSingle();
    const float brakeIntensity = reader.ReadSingle();
    const float rubberBandFactor = reader.ReadSingle();
    const Vector3 positionOffset = reader.ReadVector3();
    const Vector3 velocityOffset = reader.ReadVector3();
    const Vector3 angVelOffset = reader.ReadVector3();
    const float uTopSpeed = reader.ReadSingle();
    const float uAirDragCoeff = reader.ReadSingle();
    const float uBreakConstant = reader.ReadSingle();
    const float uDynamicFriction = reader.ReadSingle();
    const float uStaticFrictionThreshold = reader.ReadSingle();
    const float slipStreamingFactor = reader.ReadSingle();
    const float timeStamp = reader.ReadSingle();
    // Reads went into locals so that a throw here, or in a read above, happens before any member
    // changes.
    WireChecks::RequireFinite(WireChecks::AllFinite(thrust, steeringAngle, brakeIntensity, rubberBandFactor, positionOffset, velocityOffset,
                                                    angVelOffset, uTopSpeed, uAirDragCoeff, uBreakConstant, uDynamicFriction,
                                                    uStaticFrictionThreshold, slipStreamingFactor, timeStamp),
                              "input");
    Tick = tick;
    Thrust = thrust;
    SteeringAngle = steeringAngle;
    BrakeIntensity = brakeIntensity;
    RubberBandFactor = rubberBandFactor;
    PositionOffset = positionOffset;
    VelocityOffset = velocityOffset;
    AngVelOffset = angVelOffset;
    // The set is overwritten in place, so an input whose old multipliers must survive needs a set
    // of its own first.
    if (!StatsFactor) StatsFactor = std::make_shared<PhysicsStatsFactor>();
    StatsFactor->Set(uTopSpeed, uAirDragCoeff, uBreakConstant, uDynamicFriction, uStaticFrictionThreshold);
    SlipStreamingFactor = slipStreamingFactor;
    TimeStamp = timeStamp;
}

}  // namespace torvane
