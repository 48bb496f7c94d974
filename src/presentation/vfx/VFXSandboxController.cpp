/*
 * Keeps the effect scene's cars inside a race state held at Racing. Configure picks the abilities
 * and passes the rest to the sandbox, so Awake, which finds or adds the sandbox, must have run
 * before it. Once the sandbox is ready, the first physics step gives each car a record and
 * registers it with the effect tester; that step and later ones copy the cars' states into those
 * records.
 */
#include "presentation/vfx/VFXSandboxController.h"

#include "config/database/ConfigDatabase.h"
#include "driving/bots/ArcadeBotHandler.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "platform/engine/core/Entity.h"
#include "presentation/vfx/VFXTestController.h"
#include "race/ICarVisual.h"
#include "simulation/car/ICar.h"

namespace torvane {

bool VFXSandboxController::Configure(std::shared_ptr<const ConfigDatabase> config, std::shared_ptr<const TrackData> trackData,
                                     std::vector<SandboxController::SandboxCar> cars, std::string& error) {
    std::vector<AbilityData::Item> abilities;
    for (const auto& [id, ability] : config->Abilities()) {
        if (abilities.size() == 3) break;
        // Taken in the configuration's own iteration order; with fewer than three abilities the
        // list is simply shorter.
        abilities.emplace_back(ability, 0);
    }
    _abilities = std::move(abilities);
    return _sandbox->Configure(std::move(config), std::move(trackData), std::move(cars), error);
}

void VFXSandboxController::Awake() {
    _sandbox = GetComponent<SandboxController>();
    if (_sandbox == nullptr) _sandbox = entity()->AddComponent<SandboxController>();
    _vfxTestController = GetComponent<VFXTestController>();
    if (_vfxTestController == nullptr) _vfxTestController = entity()->AddComponent<VFXTestController>();
    _currentState.SetCurrentState(RaceState::State::Racing);
    _currentState.carStates = std::make_shared<RaceState::CarStates>();
}

void VFXSandboxController::AddCarStates() {
    for (const auto& [id, car] : _sandbox->AllCars()) {
        auto state = std::make_shared<RaceCarState>();
        state->clientId = id;
        state->name = "Player";
        state->isBot = true;
        // FixedUpdate writes through this pointer, so the record needs a state of its own before
        // the first copy.
        state->state = std::make_shared<CarState>();
        _currentState.carStates->Set(id, state);
        _vfxTestController->AddCar(id, _sandbox->Visual(id), _abilities, state);
    }
    _carsAdded = true;
}

void VFXSandboxController::FixedUpdate() {
    if (!_sandbox->Ready()) return;
    if (!_carsAdded) AddCarStates();
    for (const auto& [id, car] : _sandbox->AllCars()) {
        // The value is copied and the pointer kept, so holders of the record's state see the new
        // values.
        if (auto* state = _currentState.carStates->Find(id); state != nullptr && car->CurrentState())
            *(*state)->state = *car->CurrentState();
    }
}

void VFXSandboxController::ToggleBotBehaviour() {
    _stopBots = !_stopBots;
    const BotBehaviourConfig config = _stopBots ? BotBehaviourConfig::NoThrust() : BotBehaviourConfig::Default();
    for (const auto& [id, car] : _sandbox->AllCars()) {
        // Cars without this handler are passed over.
        if (auto* bot = car->entity()->GetComponent<ArcadeBotHandler>()) bot->Setup(config);
    }
}

}  // namespace torvane
