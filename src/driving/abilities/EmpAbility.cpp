/*
 * Makes the behaviour for one EMP use, switches the EMP marks on a hit car and, for the local
 * player, on the HUD, and clones the effect object. Start and stop share one helper and differ
 * only in the flag, so a stop undoes exactly what its start switched on.
 */
#include "driving/abilities/EmpAbility.h"

#include "driving/abilities/EmpAbilityBehaviour.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Ref;

std::unique_ptr<IAbility> EmpAbility::Create() const { return std::make_unique<EmpAbilityBehaviour>(*this); }

void EmpAbility::Affect(ACarVisual& visual, bool isLocalPlayer, IAbilityHud* hud, const AbilityData& ability, bool on) const {
    visual.AffectedByEMP(on);
    // The slots shown as disabled are the local player's, so a hit on another car must leave the
    // HUD alone.
    if (hud != nullptr && isLocalPlayer) {
        hud->AffectedByEMP(on, ability);
        hud->SetDisableAbilities(on);
    }
}

void EmpAbility::StartAffectingVisual(ACarVisual& visual, IAbilityCamera&, bool isLocalPlayer, IAbilityHud* hud,
                                      const AbilityData& ability) const {
    Affect(visual, isLocalPlayer, hud, ability, true);
}

void EmpAbility::StopAffectingVisual(ACarVisual& visual, IAbilityCamera&, bool isLocalPlayer, IAbilityHud* hud,
                                     const AbilityData& ability) const {
    Affect(visual, isLocalPlayer, hud, ability, false);
}

Ref<Entity> EmpAbility::Spawn(ACarVisual& visual, Vector3 position, Quaternion) const {
    // With no template the caller gets null, and the pulse then runs without visuals.
    if (!EffectTemplate) return nullptr;
    Entity* effect = Object::Instantiate(*EffectTemplate, visual.transform());
    effect->transform()->SetLocalPosition(position - visual.transform()->position());
    return effect;
}

}  // namespace torvane
