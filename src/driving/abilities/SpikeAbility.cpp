/*
 * Supplies what is particular to the spike trap: its running behaviour, the visual and HUD signals
 * on an affected car, and the entity shown on the track. Start and stop mirror each other, so a
 * car's visual and the local player's HUD are switched off by the same route that switched them
 * on.
 */
#include "driving/abilities/SpikeAbility.h"

#include "driving/abilities/SpikeAbilityBehaviour.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Ref;

std::unique_ptr<IAbility> SpikeAbility::Create() const { return std::make_unique<SpikeAbilityBehaviour>(*this); }

void SpikeAbility::StartAffectingVisual(ACarVisual& visual, IAbilityCamera&, bool isLocalPlayer, IAbilityHud* hud,
                                        const AbilityData& ability) const {
    visual.AffectedBySpikes(true);
    if (hud != nullptr && isLocalPlayer) hud->AffectedBySpikes(true, ability);
}

void SpikeAbility::StopAffectingVisual(ACarVisual& visual, IAbilityCamera&, bool isLocalPlayer, IAbilityHud* hud,
                                       const AbilityData& ability) const {
    visual.AffectedBySpikes(false);
    if (hud != nullptr && isLocalPlayer) hud->AffectedBySpikes(false, ability);
}

Ref<Entity> SpikeAbility::Spawn(ACarVisual&, Vector3 position, Quaternion rotation) const {
    // Without a template there is no trap entity, and the caller gets an empty reference.
    if (!EffectTemplate) return nullptr;
    return Object::Instantiate(*EffectTemplate, position, rotation);
}

}  // namespace torvane
