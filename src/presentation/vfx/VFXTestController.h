#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/driving/AbilityData.h"
#include "driving/abilities/ACarVisual.h"
#include "driving/abilities/IAbilitiesStateController.h"
#include "driving/abilities/IAbility.h"
#include "driving/abilities/IAbilityCamera.h"
#include "driving/abilities/PlayerAbilities.h"
#include "driving/abilities/RaceCarStateView.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

class ACarVisual;
class GameCameraController;
class VFXSandboxController;

// Plays ability effects on one chosen car from the keyboard: the digit keys 1 to 3 pick the
// car's ability; with left Shift its preparation effect plays for 1 s, otherwise its hit
// effect plays for 3 s (each press its own 3 s); with left Control a live use of it is spawned
// at the car. L switches car 0 between its autopilot and the
// W, A, S and D keys; K stops or restarts every car's autopilot.
class VFXTestController final : public platform::engine::ScriptBehaviour {
public:
    struct VFXTestCar {
        platform::engine::Ref<ACarVisual> visual;
        std::vector<AbilityData::Item> abilities;
        std::shared_ptr<RaceCarState> raceCarState;
    };

    void AddCar(std::int16_t id, ACarVisual* carVisual, std::vector<AbilityData::Item> abilities,
                std::shared_ptr<RaceCarState> raceCarState);
    void Setup(GameCameraController* gameCamera, VFXSandboxController* controller);

    // The car the keys act on, kept within the cars there are.
    void SetTargetIndex(int index);
    std::int16_t TargetIndex() const { return _targetIndex; }

    void Prepare(int abilityIndex);
    void Affect(int abilityIndex);
    // A live use of the target's ability at the target, owned by car 0; it hits nobody, since no
    // race car is registered with it.
    void Spawn(int abilityIndex);
    std::size_t ActiveAbilities() const { return _activeAbilities.size(); }

    const std::map<std::int16_t, VFXTestCar>& Cars() const { return _carVisualAbilities; }

protected:
    void Update() override;

private:
    // The gameplay rig as the abilities' camera: nitro widens its view.
    class RigCamera final : public IAbilityCamera {
    public:
        GameCameraController* rig = nullptr;
        void SetUsingNitro(bool on) override;
    };

    const VFXTestCar* Target() const;
    platform::engine::Routine StopAffectingLater(std::int16_t target, int abilityIndex);

    std::int16_t _targetIndex = 0;
    std::map<std::int16_t, VFXTestCar> _carVisualAbilities;
    std::vector<std::shared_ptr<RaceCarState>> _allRaceCarStates;
    // Abilities spawned here may not switch off anybody's slots.
    class NullAbilitiesStateController final : public IAbilitiesStateController {
    public:
        void DisableAllFor(std::int16_t, float) override {}
        void DisableFor(std::int16_t, int, float) override {}
    };

    RigCamera _camera;
    NullAbilitiesStateController _stateController;
    std::vector<std::unique_ptr<IAbility>> _activeAbilities;
    AbilityAffectingInfos _affectingInfos;
    std::vector<std::unique_ptr<PlayerAbilities>> _noPlayers;
    std::unique_ptr<RaceCarStateView> _raceCarStates;
    std::vector<AffectCarFor> _effects;
    VFXSandboxController* _controller = nullptr;
};

}  // namespace torvane
