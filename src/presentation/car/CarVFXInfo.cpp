/*
 * Plays, stops, recolours and clears the particle effects that hang on one car. SpeedVFX handles
 * one speed band: UpdateColor swaps its named members between their own colours and the nitro
 * colours, while StartPlaying and StopPlaying act on the band's particle list once per change.
 * CarVFXInfo::Clear empties what is listed, bands included, without changing whether a band counts
 * as playing. Effects are held by Ref and tested before use, so one that is gone is passed over.
 */
#include "presentation/car/CarVFXInfo.h"

#include "driving/abilities/FXTrigger.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/render/particles/Trail.h"

namespace torvane {

namespace {

template <class Each>
void ForEachBandEffect(const SpeedVFX& band, Each&& each) {
    for (const auto& ref : band._particleSystems) {
        if (auto* particles = ref.Get()) each(*particles);
    }
}

}  // namespace

void SpeedVFX::UpdateColor(bool highSpeed) {
    auto* longExhaust = _longExhaustVfx.Get();
    auto* sparks = _sparksVfx.Get();
    auto* stars = _startsVfx.Get();
    auto* speedLines = _speedLinesVfx.Get();
    auto* speedLinesCar = _speedLinesCarVfx.Get();
    // The originals must be read before the first write below; if the first call already has nitro
    // on, reading later would keep the nitro colours as the originals.
    if (!_initialized) {
        _initialized = true;
        if (longExhaust) _originalLongColor = longExhaust->colorOverLifetime;
        if (stars) _originalStars = stars->colorOverLifetime;
        if (speedLinesCar) _originalSpeedLinesCar = speedLinesCar->colorOverLifetime;
        if (sparks) _originalSparksColor = sparks->startColor;
        if (speedLines) _originalSpeedLines = speedLines->startColor;
    }
    if (longExhaust) longExhaust->colorOverLifetime = highSpeed ? _nitroLongColor : _originalLongColor;
    if (sparks) sparks->startColor = highSpeed ? _nitroSparksColor : _originalSparksColor;
    if (stars) stars->colorOverLifetime = highSpeed ? _nitroLongColor : _originalStars;
    // A gradient as a start colour takes its colour at the start.
    if (speedLines) speedLines->startColor = highSpeed ? _nitroLongColor.Evaluate(0.0f) : _originalSpeedLines;
    if (speedLinesCar) speedLinesCar->colorOverLifetime = highSpeed ? _nitroLongColor : _originalSpeedLinesCar;
}

void SpeedVFX::StartPlaying() {
    // The caller may ask on each frame; Play goes out when the band was stopped.
    if (_isPlaying) return;
    _isPlaying = true;
    ForEachBandEffect(*this, [](platform::render::ParticleSystem& particles) { particles.Play(); });
}

void SpeedVFX::StopPlaying() {
    if (!_isPlaying) return;
    _isPlaying = false;
    ForEachBandEffect(*this, [](platform::render::ParticleSystem& particles) { particles.Stop(); });
}

void SpeedVFX::Clear() {
    ForEachBandEffect(*this, [](platform::render::ParticleSystem& particles) { particles.Clear(); });
}

void CarVFXInfo::Clear() {
    for (const auto& ref : Drifts) {
        if (auto* trail = ref.Get()) trail->Clear();
    }
    const auto clear = [](const Particles& ref) {
        if (auto* particles = ref.Get()) particles->Clear();
    };
    for (const auto& ref : DriftsParticle) clear(ref);
    for (const auto& ref : InitialAcceleration) clear(ref);
    for (const auto& object : SpeedLines) {
        if (auto* entity = object.Get()) {
            // The speed lines are listed as entities, which are switched on and off whole, so the
            // particles are looked up here.
            if (auto* particles = entity->GetComponent<platform::render::ParticleSystem>()) particles->Clear();
        }
    }
    clear(CarCollision);
    for (SpeedVFX& band : SpeedVfxs) band.Clear();
    clear(SlipStreaming);
    // Pointers, so the loop walks the six members without copying the Refs.
    for (const auto* trigger : {&PrepareEmpTrigger, &PrepareNitroTrigger, &PrepareSpikesTrigger, &AffectedByEmpTrigger,
                                &AffectedByNitroTrigger, &AffectedBySpikesTrigger}) {
        if (auto* effect = trigger->Get()) effect->Clear();
    }
}

}  // namespace torvane
