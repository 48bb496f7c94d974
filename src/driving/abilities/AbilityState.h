#pragma once

#include "config/driving/AbilityData.h"

namespace torvane {

// One ability slot of one player: its ability, the cooldown after a use and the disable an
// EMP puts on it. Both timers count down to at most one step below 0.
class AbilityState {
public:
    explicit AbilityState(AbilityData::Item item) : _item(std::move(item)) {}

    const AbilityData::Item& Item() const { return _item; }
    float CooldownTimer() const { return _cooldownTimer; }
    float DisableTimer() const { return _disableTimer; }

    // Ready (cooldown over), affordable and not disabled.
    bool CanUse(int energyUnits, float cooldown) const {
        return cooldown <= 0.0f && energyUnits >= _item.EnergyCost() && _disableTimer <= 0.0f;
    }
    bool CanUse(int energyUnits) const { return CanUse(energyUnits, _cooldownTimer); }

    void StartCooldown() { _cooldownTimer = _item.Cooldown(); }
    void DisableFor(float seconds) { _disableTimer = seconds; }

    void Update(float deltaTime) {
        if (_cooldownTimer > 0.0f) _cooldownTimer -= deltaTime;
        if (_disableTimer > 0.0f) _disableTimer -= deltaTime;
    }

private:
    AbilityData::Item _item;
    float _cooldownTimer = 0.0f;
    float _disableTimer = 0.0f;
};

}  // namespace torvane
