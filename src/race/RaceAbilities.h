#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "config/driving/AbilityData.h"
#include "driving/abilities/AbilitySystem.h"

namespace torvane {

class IHudVersusController;
class ILayerAssigner;
struct MatchConfig;
struct RaceCarState;

// The abilities of a race as the versus and tutorial controllers run them: the match's
// ability system from set-up to release, the cars' slots, and the player's presses.
class RaceAbilities {
public:
    void Setup(const MatchConfig& matchConfig, bool isServer, bool online, platform::engine::PhysicsScene* scene);
    // None before Setup.
    AbilitySystem* System() const { return _system.get(); }

    void RegisterPlayer(std::int16_t id, std::shared_ptr<RaceCarState> record, std::span<const AbilityData::Item> abilities,
                        int maxEnergyUnits);
    // The ability buttons of the HUD show the car's slots.
    void SetupHud(IHudVersusController& hudVersus, std::int16_t id) const;
    void UnregisterPlayer(std::int16_t id);
    // The system's behaviours go and the press callback is dropped.
    void Release();

    bool UseAbility(int index, std::int16_t abilityId, float netTime, std::int16_t ownerId, Vector3 position, const ILayerAssigner& layers);
    void DestroyBehaviour(std::int16_t abilityId);
    void OnAbilityFinished(std::function<void(std::int16_t)> callback);
    // A later callback replaces the earlier one.
    void OnPlayerPressAbility(std::function<void(int)> callback) { _pressedAbilityCallback = std::move(callback); }
    // The player pressed the button of a slot.
    void Press(int slot) const;
    void Step(float deltaTime);

private:
    std::unique_ptr<AbilitySystem> _system;
    std::function<void(int)> _pressedAbilityCallback;
};

}  // namespace torvane
