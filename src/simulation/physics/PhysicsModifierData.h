#pragma once

#include <string>

#include "config/game/PhysicsStatsFactor.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// One authored kind of track surface: the multiplier sets a grounded car gets on it, and the
// visual effect it leaves. A car's surface id indexes the track's array of these.
class PhysicsModifierData {
public:
    PhysicsModifierData() = default;
    PhysicsModifierData(UniqueId id, PhysicsStatsFactor slowdown, PhysicsStatsFactor grip)
        : _id(id), _slowdownStatsFactor(slowdown), _gripStatsFactor(grip) {}

    const UniqueId& Id() const { return _id; }
    // Applied first while a car is grounded on this surface.
    const PhysicsStatsFactor& SlowdownStatsFactor() const { return _slowdownStatsFactor; }
    // Applied second.
    const PhysicsStatsFactor& GripStatsFactor() const { return _gripStatsFactor; }
    const std::string& GroundParticles() const { return _groundParticles; }
    const std::string& GroundParticlesRearView() const { return _groundParticlesRearView; }
    // Material property of the car body that this surface changes; empty: none.
    const std::string& ModifyShaderProperty() const { return _modifyShaderProperty; }
    float ShaderPropertyDefault() const { return _shaderPropertyDefault; }
    float ShaderPropertyIncreasePerFrame() const { return _shaderPropertyIncreasePerFrame; }
    float ShaderPropertyMin() const { return _shaderPropertyMin; }
    float ShaderPropertyMax() const { return _shaderPropertyMax; }

    UniqueId _id;
    PhysicsStatsFactor _slowdownStatsFactor;
    PhysicsStatsFactor _gripStatsFactor;
    std::string _groundParticles;          // resource name of the ground effect template
    std::string _groundParticlesRearView;  // resource name of the low behind-the-car variant
    std::string _modifyShaderProperty;
    float _shaderPropertyDefault = 0.0f;
    float _shaderPropertyIncreasePerFrame = 0.001f;
    float _shaderPropertyMin = 0.0f;
    float _shaderPropertyMax = 1.0f;
};

}  // namespace torvane
