/*
 * Creates the nitro behaviour and shows or clears the nitro marks on a car. Both visual calls go
 * through one helper with opposite flags, so they stay symmetrical.
 */
#include "driving/abilities/NitroAbility.h"

#include "driving/abilities/NitroAbilityBehaviour.h"

namespace torvane {

std::unique_ptr<IAbility> NitroAbility::Create() const { return std::make_unique<NitroAbilityBehaviour>(); }

void NitroAbility::Affect(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud, const AbilityData& ability,
                          bool on) const {
    visual.AffectedByNitro(on);
    // Other cars show nitro on their visual only; the HUD and camera follow the local player. The
    // camera is switched even when there is no HUD.
    if (!isLocalPlayer) return;
    if (hud != nullptr) hud->AffectedByNitro(on, ability);
    camera.SetUsingNitro(on);
}

void NitroAbility::StartAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                                        const AbilityData& ability) const {
    Affect(visual, camera, isLocalPlayer, hud, ability, true);
}

void NitroAbility::StopAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                                       const AbilityData& ability) const {
    Affect(visual, camera, isLocalPlayer, hud, ability, false);
}

}  // namespace torvane
