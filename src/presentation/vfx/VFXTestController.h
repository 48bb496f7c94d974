#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/driving/AbilityData.h"
#include "driving/abilities/IAbilityCamera.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

class ACarVisual;
class GameCameraController;
class VFXSandboxController;

// Plays ability effects on one chosen car from the keyboard: the digit keys 1 to 3 pick the
// car's ability; with left Shift its preparation effect plays for 1 s, otherwise its hit
// effect plays for 3 s (each press its own 3 s). K stops or restarts every car's autopilot.
class VFXTestController final : public platform::engine::ScriptBehaviour {
public:
    struct VFXTestCar {
        ACarVisual* visual = nullptr;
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
    RigCamera _camera;
    VFXSandboxController* _controller = nullptr;
};

}  // namespace torvane
