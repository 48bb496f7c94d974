/*
 * Describes nitro as an ability kind: it makes the behaviour that changes the factor and
 * separately drives the visuals, so the two can run on different sides.
 */
#pragma once

#include "driving/abilities/AAbilityKind.h"

namespace torvane {

// The user's own factor is multiplied by the ability's for its duration.
class NitroAbility : public AAbilityKind {
public:
    static constexpr const char* Name = "NitroAbility";

    NitroAbility() : AAbilityKind(Name) {}

    // Each use gets a fresh behaviour, owned by the caller, that takes its values from Setup and
    // none from this kind.
    std::unique_ptr<IAbility> Create() const override;
    void StartAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                              const AbilityData& ability) const override;
    void StopAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                             const AbilityData& ability) const override;
    // Nitro has no effect object.
    platform::engine::Ref<platform::engine::Entity> Spawn(ACarVisual&, Vector3, Quaternion) const override { return nullptr; }

protected:
    void SetPrepare(ACarVisual& visual, bool on) const override { visual.PrepareNitro(on); }

private:
    // Shared by start and stop; a new nitro visual belongs here so that both switch it.
    void Affect(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud, const AbilityData& ability,
                bool on) const;
};

}  // namespace torvane
