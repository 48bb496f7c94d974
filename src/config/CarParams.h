#pragma once

#include <cstdint>

namespace torvane {

// The car stat vector. The same type is an absolute vector (a config's base) and an increment
// (an upgrade level's addition). Vectors are never changed after they are read: every
// operation yields a new one, so client and server sum them identically in single precision.
struct CarParams {
    float TopSpeed = 0.0f;
    float AirDragCoeff = 0.0f;
    float DynamicFriction = 0.0f;
    float StaticFrictionThreshold = 0.0f;
    float TopSpeedPercent = 0.0f;  // carried and summed; nothing reads it
    float BreakConstant = 0.0f;
    float MaxSteerAngle = 0.0f;  // degrees
    float GroundRollingDrag = 0.0f;
    float Mass = 0.0f;
    float AxelDistance = 0.0f;
    float DriftControl = 0.0f;
    float NitroDuration = 0.0f;  // carried and summed; nothing reads it
    float NitroPower = 0.0f;     // carried and summed; nothing reads it
    std::int32_t MaxEnergyUnits = 0;

    friend CarParams operator+(const CarParams& a, const CarParams& b) {
        return {a.TopSpeed + b.TopSpeed,
                a.AirDragCoeff + b.AirDragCoeff,
                a.DynamicFriction + b.DynamicFriction,
                a.StaticFrictionThreshold + b.StaticFrictionThreshold,
                a.TopSpeedPercent + b.TopSpeedPercent,
                a.BreakConstant + b.BreakConstant,
                a.MaxSteerAngle + b.MaxSteerAngle,
                a.GroundRollingDrag + b.GroundRollingDrag,
                a.Mass + b.Mass,
                a.AxelDistance + b.AxelDistance,
                a.DriftControl + b.DriftControl,
                a.NitroDuration + b.NitroDuration,
                a.NitroPower + b.NitroPower,
                static_cast<std::int32_t>(static_cast<std::uint32_t>(a.MaxEnergyUnits) + static_cast<std::uint32_t>(b.MaxEnergyUnits))};
    }

    friend CarParams operator-(const CarParams& a, const CarParams& b) {
        return {a.TopSpeed - b.TopSpeed,
                a.AirDragCoeff - b.AirDragCoeff,
                a.DynamicFriction - b.DynamicFriction,
                a.StaticFrictionThreshold - b.StaticFrictionThreshold,
                a.TopSpeedPercent - b.TopSpeedPercent,
                a.BreakConstant - b.BreakConstant,
                a.MaxSteerAngle - b.MaxSteerAngle,
                a.GroundRollingDrag - b.GroundRollingDrag,
                a.Mass - b.Mass,
                a.AxelDistance - b.AxelDistance,
                a.DriftControl - b.DriftControl,
                a.NitroDuration - b.NitroDuration,
                a.NitroPower - b.NitroPower,
                static_cast<std::int32_t>(static_cast<std::uint32_t>(a.MaxEnergyUnits) - static_cast<std::uint32_t>(b.MaxEnergyUnits))};
    }

    friend bool operator==(const CarParams&, const CarParams&) = default;
};

}  // namespace torvane
