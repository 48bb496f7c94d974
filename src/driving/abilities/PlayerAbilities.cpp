/*
 * Steps one car's energy bar and ability slots and answers whether a slot can be used. Update
 * applies the energy rules first, then the slot timers, and on the server or offline writes the
 * cooldowns into the shared race record. The client's check reads energy and cooldown from that
 * record, not from the local bar.
 */
#include "driving/abilities/PlayerAbilities.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Prefetch.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

PlayerAbilities::PlayerAbilities(std::int16_t clientId, std::shared_ptr<RaceCarState> raceCarState,
                                 platform::engine::Ref<ACarVisual> visual, std::shared_ptr<const GameData::AbilityConfig> config,
                                 std::vector<AbilityState> abilities, int maxEnergyUnits)
    : _clientId(clientId),
      _raceCarState(std::move(raceCarState)),
      _visual(std::move(visual)),
      _abilities(std::move(abilities)),
      _calculator(std::move(config)),
      _maxEnergyUnits(maxEnergyUnits) {
    // The parameters are moved-from by now, so the body must use the members. The race record must
    // not be null.
    _raceCarState->AbilitiesCooldown.assign(_abilities.size(), 0.0f);
}

AbilityState* PlayerAbilities::Slot(int slot) {
    return slot >= 0 && slot < SlotCount() ? &_abilities[static_cast<std::size_t>(slot)] : nullptr;
}

const AbilityState* PlayerAbilities::Slot(int slot) const {
    return slot >= 0 && slot < SlotCount() ? &_abilities[static_cast<std::size_t>(slot)] : nullptr;
}

int PlayerAbilities::ToUnits(float energy) const {
    const float unit = 1.0f / static_cast<float>(_maxEnergyUnits);
    const float units = std::floor(energy / unit);
    // Replicated energy is outside input on a client: keep the cast defined.
    if (!std::isfinite(units)) return 0;
    // Limiting before the cast keeps a huge finite value within int range. Negative energy stays
    // negative: with 12 units, -0.5 becomes -6.
    return static_cast<int>(std::clamp(units, -static_cast<float>(_maxEnergyUnits), static_cast<float>(_maxEnergyUnits)));
}

void PlayerAbilities::PrefetchStepState() const {
    platform::engine::Prefetch(*this);
    platform::engine::Prefetch(*_raceCarState);
    platform::engine::PrefetchBytes(_abilities.data(), _abilities.size() * sizeof(AbilityState));
    _calculator.PrefetchStepState();
}

void PlayerAbilities::Update(float deltaTime, bool serverOrOffline) {
    const float energy = _energy + _calculator.Update(deltaTime, *_raceCarState);
    // The gain is added before clamping, so a bar overspent to -0.1 with a gain of 0.15 ends at
    // 0.05. A non-finite sum leaves the previous energy in place.
    if (std::isfinite(energy)) _energy = std::clamp(energy, 0.0f, 1.0f);
    for (auto& ability : _abilities) ability.Update(deltaTime);
    if (!serverOrOffline) return;
    auto& cooldowns = _raceCarState->AbilitiesCooldown;
    for (std::size_t i = 0; i < _abilities.size() && i < cooldowns.size(); ++i) cooldowns[i] = _abilities[i].CooldownTimer();
}

bool PlayerAbilities::CanUseAbilityClient(int slot) const {
    const auto* ability = Slot(slot);
    if (ability == nullptr) return false;
    const auto& cooldowns = _raceCarState->AbilitiesCooldown;
    // A slot without an entry in the record counts as having no cooldown left.
    const float cooldown = static_cast<std::size_t>(slot) < cooldowns.size() ? cooldowns[static_cast<std::size_t>(slot)] : 0.0f;
    return ability->CanUse(ToUnits(_raceCarState->Energy), cooldown);
}

}  // namespace torvane
