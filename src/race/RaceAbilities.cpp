/*
 * Forwards a race's ability calls to the system that Setup creates. Before Setup those calls do
 * nothing and UseAbility returns false. The press callback is held here, apart from the system, so
 * Press works without one.
 */
#include "race/RaceAbilities.h"

#include "race/MatchConfig.h"
#include "race/hud/IHudVersusController.h"
#include "simulation/car/NetworkClock.h"

namespace torvane {

void RaceAbilities::Setup(const MatchConfig& matchConfig, bool isServer, bool online, platform::engine::PhysicsScene* scene) {
    auto config = matchConfig.AbilityConfig ? matchConfig.AbilityConfig : std::make_shared<const GameData::AbilityConfig>();
    AbilityEnvironment environment;
    environment.Scene = scene;
    // The clock is read at each call, so the system gets the current time and not that of the
    // set-up.
    environment.NetTime = [] { return NetworkClock::Time(); };
    // A repeated Setup replaces the system, so cars and finish callbacks must be registered again.
    _system = std::make_unique<AbilitySystem>(std::move(config), isServer, online, environment);
}

void RaceAbilities::RegisterPlayer(std::int16_t id, std::shared_ptr<RaceCarState> record, std::span<const AbilityData::Item> abilities,
                                   int maxEnergyUnits) {
    if (_system && record) _system->RegisterPlayer(id, std::move(record), {}, abilities, maxEnergyUnits);
}

void RaceAbilities::SetupHud(IHudVersusController& hudVersus, std::int16_t id) const {
    if (_system) hudVersus.SetupAbilities(_system->GetPlayerAbilities(id));
}

void RaceAbilities::UnregisterPlayer(std::int16_t id) {
    if (_system) _system->UnregisterPlayer(id);
}

// The system object itself stays, so System() still returns it afterwards.
void RaceAbilities::Release() {
    if (_system) _system->Release();
    _pressedAbilityCallback = nullptr;
}

bool RaceAbilities::UseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position,
                               const ILayerAssigner& layers) {
    // The system takes the owner before the ability, the reverse of this method. Both are 16-bit
    // integers, so the compiler would not notice a swap.
    return _system && _system->UseAbility(index, ownerId, abilityId, netTime, position, layers);
}

void RaceAbilities::DestroyBehaviour(std::int16_t abilityId) {
    if (_system) _system->DestroyBehaviour(abilityId);
}

void RaceAbilities::OnAbilityFinished(std::function<void(std::int16_t)> callback) {
    // A callback given before Setup is dropped, not kept for later.
    if (_system && callback) _system->OnFinishAbility.Subscribe(std::move(callback));
}

void RaceAbilities::Press(int slot) const {
    if (_pressedAbilityCallback) _pressedAbilityCallback(slot);
}

void RaceAbilities::Step(float deltaTime) {
    if (_system) _system->Update(deltaTime);
}

}  // namespace torvane
