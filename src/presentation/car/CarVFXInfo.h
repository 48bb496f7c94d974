#pragma once

#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"

namespace torvane {

namespace platform::engine {
class Entity;
}
namespace platform::render {
class ParticleSystem;
class Trail;
}  // namespace platform::render
class FXTrigger;

// One speed band's effects, played and stopped together; while nitro is on its coloured
// members take the nitro colours and give them back after.
class SpeedVFX {
public:
    using Particles = platform::engine::Ref<platform::render::ParticleSystem>;

    // The band starts at this fraction of the car's base top speed.
    float StartSpeedPercentage = 0.0f;
    std::vector<Particles> _particleSystems;
    Particles _longExhaustVfx, _sparksVfx, _startsVfx, _speedLinesVfx, _speedLinesCarVfx;
    platform::engine::Gradient _nitroLongColor;
    platform::engine::Color _nitroSparksColor;

    void UpdateColor(bool highSpeed);
    void StartPlaying();
    void StopPlaying();
    void Clear();
    bool IsPlaying() const { return _isPlaying; }

private:
    platform::engine::Gradient _originalLongColor, _originalStars, _originalSpeedLinesCar;
    platform::engine::Color _originalSparksColor, _originalSpeedLines;
    bool _initialized = false;
    bool _isPlaying = false;
};

// The references of one car's effects: skid marks and drift smoke, the standing-start smoke,
// the contact sparks, the speed bands, the speed lines, the slipstream and the six ability
// effect groups. Absent members are skipped.
class CarVFXInfo final : public platform::engine::ScriptBehaviour {
public:
    using Particles = platform::engine::Ref<platform::render::ParticleSystem>;

    std::vector<platform::engine::Ref<platform::render::Trail>> Drifts;
    std::vector<Particles> DriftsParticle;
    std::vector<Particles> InitialAcceleration;
    Particles CarCollision;
    std::vector<SpeedVFX> SpeedVfxs;
    std::vector<platform::engine::Ref<platform::engine::Entity>> SpeedLines;
    Particles SlipStreaming;
    platform::engine::Ref<FXTrigger> PrepareEmpTrigger, PrepareNitroTrigger, PrepareSpikesTrigger;
    platform::engine::Ref<FXTrigger> AffectedByEmpTrigger, AffectedByNitroTrigger, AffectedBySpikesTrigger;

    void Clear();
};

}  // namespace torvane
