#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/driving/AbilityData.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "race/RaceState.h"
#include "race/sandbox/SandboxController.h"

namespace torvane {

class VFXTestController;

// The visual-effect scene's driver: the sandbox's bots on a track, with a race state held in
// Racing whose car records follow the cars every physics step, so that the car visuals behave
// as in a race. Car 0 is the camera's car and the local player for its visual.
class VFXSandboxController final : public platform::engine::ScriptBehaviour {
public:
    // As the sandbox's, and refused past the same capacity.
    bool Configure(std::shared_ptr<const ConfigDatabase> config, std::shared_ptr<const TrackData> trackData,
                   std::vector<SandboxController::SandboxCar> cars, std::string& error);

    SandboxController& Sandbox() const { return *_sandbox; }
    const RaceState& CurrentState() const { return _currentState; }
    bool BotsStopped() const { return _stopBots; }

    // Every car's autopilot with no thrust, or back to the default.
    void ToggleBotBehaviour();

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void AddCarStates();

    SandboxController* _sandbox = nullptr;
    VFXTestController* _vfxTestController = nullptr;
    // The configuration's first three abilities, as the sandbox gives every car.
    std::vector<AbilityData::Item> _abilities;
    RaceState _currentState;
    bool _carsAdded = false;
    bool _stopBots = false;
};

}  // namespace torvane
