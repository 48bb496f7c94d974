#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "driving/abilities/ACarVisual.h"
#include "driving/abilities/AbilityState.h"
#include "driving/energy/EnergyRewardCalculator.h"
#include "platform/engine/core/Ref.h"

namespace torvane {

struct RaceCarState;

// One registered car of the ability system: its race record, its visual (none on the
// server), its ability slots in deck order, its energy rules and its energy bar.
class PlayerAbilities {
public:
    // Gives the race record a cooldown array with one entry per slot. maxEnergyUnits must be
    // above 0 (the ability system checks it).
    PlayerAbilities(std::int16_t clientId, std::shared_ptr<RaceCarState> raceCarState, platform::engine::Ref<ACarVisual> visual,
                    std::shared_ptr<const GameData::AbilityConfig> config, std::vector<AbilityState> abilities, int maxEnergyUnits);

    std::int16_t ClientId() const { return _clientId; }
    RaceCarState& State() const { return *_raceCarState; }
    const platform::engine::Ref<ACarVisual>& Visual() const { return _visual; }
    EnergyRewardCalculator& Calculator() { return _calculator; }

    int SlotCount() const { return static_cast<int>(_abilities.size()); }
    // None outside 0..SlotCount() - 1.
    AbilityState* Slot(int slot);
    const AbilityState* Slot(int slot) const;

    // Fraction of the bar, 0..1 after each update.
    float Energy() const { return _energy; }
    void SetEnergy(float energy) { _energy = energy; }
    int MaxEnergyUnits() const { return _maxEnergyUnits; }

    // floor(e / (1 / MaxEnergyUnits)) in single precision, exactly in this form: with 12
    // units the single-precision 5/12 gives 4 units, not 5.
    int ToUnits(float energy) const;
    int EnergyUnits() const { return ToUnits(_energy); }
    float FromUnits(int units) const { return static_cast<float>(units) / static_cast<float>(_maxEnergyUnits); }
    // Not clamped here; the next update clamps.
    void ConsumeEnergy(int cost) { _energy -= static_cast<float>(cost) / static_cast<float>(_maxEnergyUnits); }

    // Energy from this step's rules, then every slot's timers; the authoritative side also
    // copies the cooldowns into the race record.
    void Update(float deltaTime, bool serverOrOffline);
    // Asks for what the next Update reads; only a hint.
    void PrefetchStepState() const;

    // The HUD's check before it sends a use: the replicated energy and cooldown with the
    // slot's own disable timer.
    bool CanUseAbilityClient(int slot) const;

private:
    std::int16_t _clientId;
    std::shared_ptr<RaceCarState> _raceCarState;
    platform::engine::Ref<ACarVisual> _visual;
    std::vector<AbilityState> _abilities;
    EnergyRewardCalculator _calculator;
    float _energy = 0.0f;
    int _maxEnergyUnits;
};

}  // namespace torvane
