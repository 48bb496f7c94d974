#pragma once

#include "driving/abilities/AAbilityKind.h"

namespace torvane {

// After a warning, every other car that comes within the radius of the user during the pulse
// gets the ability's factor and has its ability slots disabled, once per pulse.
class EmpAbility : public AAbilityKind {
public:
    static constexpr const char* Name = "EmpAbility";

    EmpAbility() : AAbilityKind(Name) {}

    float Radius = 40.0f;                    // metres from the user's car
    float DisableAbilitiesDuration = 10.0f;  // seconds of factor and disable on each hit car
    float AlertTime = 2.0f;                  // seconds of warning before the pulse acts

    std::unique_ptr<IAbility> Create() const override;
    void StartAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                              const AbilityData& ability) const override;
    void StopAffectingVisual(ACarVisual& visual, IAbilityCamera& camera, bool isLocalPlayer, IAbilityHud* hud,
                             const AbilityData& ability) const override;
    // A copy of the template under the visual, placed at the position.
    platform::engine::Ref<platform::engine::Entity> Spawn(ACarVisual& visual, Vector3 position, Quaternion rotation) const override;

protected:
    void SetPrepare(ACarVisual& visual, bool on) const override { visual.PrepareEmp(on); }

private:
    void Affect(ACarVisual& visual, bool isLocalPlayer, IAbilityHud* hud, const AbilityData& ability, bool on) const;
};

}  // namespace torvane
