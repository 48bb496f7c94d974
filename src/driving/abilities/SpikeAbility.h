#pragma once

#include "driving/abilities/AAbilityKind.h"

namespace torvane {

// A trap dropped on the ground under the user: the first step another car comes within
// range, every car within range then gets the factor and the trap is gone.
class SpikeAbility : public AAbilityKind {
public:
    static constexpr const char* Name = "SpikeAbility";

    SpikeAbility() : AAbilityKind(Name) {}

    float Radius = 1.0f;          // the hit radius is this + 1 m
    float AffectDuration = 3.0f;  // seconds of factor on a hit car

    std::unique_ptr<IAbility> Create() const override;
    void StartAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                              const AbilityData& ability) const override;
    void StopAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                             const AbilityData& ability) const override;
    // A copy of the template at the position with the rotation, without a parent.
    platform::engine::Ref<platform::engine::Entity> Spawn(ACarVisual& visual, Vector3 position, Quaternion rotation) const override;

protected:
    void SetPrepare(ACarVisual& visual, bool on) const override { visual.PrepareSpikes(on); }
};

}  // namespace torvane
