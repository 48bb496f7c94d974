/*
 * Copies a car's state and moves it over the wire in one fixed order. Serialize and Read mirror
 * each other value by value. Deserialize lets Read finish before Take touches the record, which is
 * why a failed read changes nothing. Copying passes on the pointer to the multiplier set, while
 * Take writes numbers into the set already held.
 */
#include "simulation/car/CarState.h"

#include "simulation/WireChecks.h"

namespace torvane {

// LateralSpeed is copied although it is not sent, so a new member needs its line here whether or
// not it joins the wire format.
void CarState::CopyFrom(const CarState& other) {
    Tick = other.Tick;
    Position = other.Position;
    Velocity = other.Velocity;
    EulerAngles = other.EulerAngles;
    AngularVelocity = other.AngularVelocity;
    SteeringAngle = other.SteeringAngle;
    Thrust = other.Thrust;
    BreakIntensity = other.BreakIntensity;
    SlipStreamingFactor = other.SlipStreamingFactor;
    RubberBandFactor = other.RubberBandFactor;
    Latency = other.Latency;
    LateralSpeed = other.LateralSpeed;
    Timestamp = other.Timestamp;
    StatsFactor = other.StatsFactor;
}

// The order is not that of the struct: Latency precedes Thrust, and RubberBandFactor precedes
// SlipStreamingFactor. Swapping two floats here but not in Read would still pass the finite check
// and fill the wrong members.
void CarState::Serialize(INetworkWriter& writer) const {
    writer.Write(Tick);
    writer.Write(Position);
    writer.Write(Velocity);
    writer.Write(EulerAngles);
    writer.Write(AngularVelocity);
    writer.Write(SteeringAngle);
    writer.Write(Latency);
    writer.Write(Thrust);
    writer.Write(BreakIntensity);
    writer.Write(RubberBandFactor);
    writer.Write(SlipStreamingFactor);
    writer.Write(Timestamp);
    // Five plain numbers stand for the shared set, so StatsFactor must not be null here.
    writer.Write(StatsFactor->UTopSpeed());
    writer.Write(StatsFactor->UAirDragCoeff());
    writer.Write(StatsFactor->UBreakConstant());
    writer.Write(StatsFactor->UDynamicFriction());
    writer.Write(StatsFactor->UStaticFrictionThreshold());
}

CarState::WireValues CarState::Read(INetworkReader& reader) {
    WireValues v;
    v.Tick = reader.ReadUInt32();
    v.Position = reader.ReadVector3();
    v.Velocity = reader.ReadVector3();
    v.EulerAngles = reader.ReadVector3();
    v.AngularVelocity = reader.ReadVector3();
    v.SteeringAngle = reader.ReadSingle();
    v.Latency = reader.ReadSingle();
    v.Thrust = reader.ReadSingle();
    v.BreakIntensity = reader.ReadSingle();
    v.RubberBandFactor = reader.ReadSingle();
    v.SlipStreamingFactor = reader.ReadSingle();
    v.Timestamp = reader.ReadSingle();
    const float uTopSpeed = reader.ReadSingle();
    const float uAirDragCoeff = reader.ReadSingle();
    const float uBreakConstant = reader.ReadSingle();
    const float uDynamicFriction = reader.ReadSingle();
    const float uStaticFrictionThreshold = reader.ReadSingle();
    // Checked once the whole payload is read, so no infinity or NaN reaches Take.
    WireChecks::RequireFinite(WireChecks::AllFinite(v.Position, v.Velocity, v.EulerAngles, v.AngularVelocity, v.SteeringAngle, v.Latency,
                                                    v.Thrust, v.BreakIntensity, v.RubberBandFactor, v.SlipStreamingFactor, v.Timestamp,
                                                    uTopSpeed, uAirDragCoeff, uBreakConstant, uDynamicFriction, uStaticFrictionThreshold),
                              "car state");
    v.StatsFactor.Set(uTopSpeed, uAirDragCoeff, uBreakConstant, uDynamicFriction, uStaticFrictionThreshold);
    return v;
}

void CarState::Take(const WireValues& v) {
    Tick = v.Tick;
    Position = v.Position;
    Velocity = v.Velocity;
    EulerAngles = v.EulerAngles;
    AngularVelocity = v.AngularVelocity;
    SteeringAngle = v.SteeringAngle;
    Latency = v.Latency;
    Thrust = v.Thrust;
    BreakIntensity = v.BreakIntensity;
    RubberBandFactor = v.RubberBandFactor;
    SlipStreamingFactor = v.SlipStreamingFactor;
    Timestamp = v.Timestamp;
    // A record without a set gets its own. Otherwise the existing object is overwritten, and other
    // records sharing it see the new values.
    if (!StatsFactor) StatsFactor = std::make_shared<PhysicsStatsFactor>();
    StatsFactor->Set(v.StatsFactor);
}

void CarState::Deserialize(INetworkReader& reader) { Take(Read(reader)); }

}  // namespace torvane
