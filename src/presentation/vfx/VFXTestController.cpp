#include "presentation/vfx/VFXTestController.h"

#include <algorithm>

#include "driving/abilities/AbilityKinds.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/vfx/VFXSandboxController.h"
#include "simulation/car/NetworkClock.h"

namespace torvane {

using platform::engine::Input;

namespace {

constexpr float kPrepareSeconds = 1.0f;
constexpr float kAffectSeconds = 3.0f;
constexpr const char* kDigitKeys[] = {"1", "2", "3"};

}  // namespace

void VFXTestController::RigCamera::SetUsingNitro(bool on) {
    if (rig != nullptr) rig->SetUsingNitro(on);
}

void VFXTestController::AddCar(std::int16_t id, ACarVisual* carVisual, std::vector<AbilityData::Item> abilities,
                               std::shared_ptr<RaceCarState> raceCarState) {
    _allRaceCarStates.push_back(raceCarState);
    _carVisualAbilities[id] = VFXTestCar{carVisual, std::move(abilities), std::move(raceCarState)};
}

void VFXTestController::Setup(GameCameraController* gameCamera, VFXSandboxController* controller) {
    _camera.rig = gameCamera;
    _controller = controller;
}

void VFXTestController::SetTargetIndex(int index) {
    const int last = std::max(0, static_cast<int>(_carVisualAbilities.size()) - 1);
    _targetIndex = static_cast<std::int16_t>(std::clamp(index, 0, last));
}

const VFXTestController::VFXTestCar* VFXTestController::Target() const {
    const auto found = _carVisualAbilities.find(_targetIndex);
    return found == _carVisualAbilities.end() || found->second.visual.Get() == nullptr ? nullptr : &found->second;
}

void VFXTestController::Prepare(int abilityIndex) {
    const VFXTestCar* target = Target();
    if (target == nullptr || abilityIndex < 0 || abilityIndex >= static_cast<int>(target->abilities.size())) return;
    const AbilityData& ability = *target->abilities[static_cast<std::size_t>(abilityIndex)].Data();
    if (const AAbilityKind* kind = AbilityKinds::Default().Of(ability)) kind->StartPrepare(*target->visual.Get(), kPrepareSeconds);
}

void VFXTestController::Affect(int abilityIndex) {
    const VFXTestCar* target = Target();
    if (target == nullptr || abilityIndex < 0 || abilityIndex >= static_cast<int>(target->abilities.size())) return;
    const AbilityData& ability = *target->abilities[static_cast<std::size_t>(abilityIndex)].Data();
    const AAbilityKind* kind = AbilityKinds::Default().Of(ability);
    if (kind == nullptr) return;
    kind->StartAffectingVisual(*target->visual.Get(), _camera, _targetIndex == 0, nullptr, ability);
    StartRoutine(StopAffectingLater(_targetIndex, abilityIndex));
}

void VFXTestController::Spawn(int abilityIndex) {
    const VFXTestCar* target = Target();
    if (target == nullptr || _controller == nullptr || abilityIndex < 0 || abilityIndex >= static_cast<int>(target->abilities.size()))
        return;
    const AbilityData::Item& item = target->abilities[static_cast<std::size_t>(abilityIndex)];
    const AAbilityKind* kind = AbilityKinds::Default().Of(*item.Data());
    if (kind == nullptr) return;
    if (!_raceCarStates) _raceCarStates = std::make_unique<RaceCarStateView>(_noPlayers);
    auto ability = kind->Create();
    AbilitySetup setup;
    setup.NetId = 0;
    setup.NetTime = NetworkClock::Time();
    setup.NetTimeNow = setup.NetTime;
    setup.OwnerId = 0;
    setup.Item = &item;
    setup.Position = target->visual.Get()->transform()->position();
    setup.OwnerVisual = target->visual.Get();
    setup.RaceCarStates = _raceCarStates.get();
    setup.StateController = &_stateController;
    setup.Server = false;
    setup.Online = false;
    setup.LayerAssigner = _controller->Sandbox().LayerAssigner();
    setup.Effects = &_effects;
    setup.Scene = _controller->Sandbox().Scene();
    setup.Kind = kind;
    ability->Setup(setup);
    _activeAbilities.push_back(std::move(ability));
}

platform::engine::Routine VFXTestController::StopAffectingLater(std::int16_t target, int abilityIndex) {
    co_await platform::engine::WaitForSeconds(kAffectSeconds);
    const auto found = _carVisualAbilities.find(target);
    if (found == _carVisualAbilities.end() || found->second.visual.Get() == nullptr) co_return;
    const AbilityData& ability = *found->second.abilities[static_cast<std::size_t>(abilityIndex)].Data();
    if (const AAbilityKind* kind = AbilityKinds::Default().Of(ability)) {
        kind->StopAffectingVisual(*found->second.visual.Get(), _camera, target == 0, nullptr, ability);
    }
}

void VFXTestController::Update() {
    for (int i = 0; i < 3; ++i) {
        if (!Input::GetKeyDown(kDigitKeys[i])) continue;
        // Shift wins over Control.
        if (Input::GetKey("Left Shift")) {
            Prepare(i);
        } else if (Input::GetKey("Left Ctrl")) {
            Spawn(i);
        } else {
            Affect(i);
        }
    }
    if (Input::GetKeyDown("L") && _controller != nullptr) _controller->ToggleManualDrive();
    if (Input::GetKeyDown("K") && _controller != nullptr) _controller->ToggleBotBehaviour();
    // A finished use is released on the frame it reports so and leaves the list on the next.
    std::erase_if(_activeAbilities, [](const std::unique_ptr<IAbility>& ability) { return ability->Finished(); });
    for (const auto& ability : _activeAbilities) {
        ability->Update(platform::engine::Time::deltaTime(), _affectingInfos);
        if (ability->Finished()) ability->Release();
    }
}

}  // namespace torvane
