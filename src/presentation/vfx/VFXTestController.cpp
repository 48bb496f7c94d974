/*
 * Turns key presses into ability effects on one target car. Update maps a digit to an ability slot
 * and calls Prepare or Affect, which look up the target and the ability's kind and start the
 * effect on the car's visual. Affect also starts a routine that ends its effect later.
 */
#include "presentation/vfx/VFXTestController.h"

#include <algorithm>

#include "driving/abilities/AbilityKinds.h"
#include "platform/engine/input/Input.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/vfx/VFXSandboxController.h"

namespace torvane {

using platform::engine::Input;

namespace {

constexpr float kPrepareSeconds = 1.0f;
constexpr float kAffectSeconds = 3.0f;
constexpr const char* kDigitKeys[] = {"1", "2", "3"};

}  // namespace

void VFXTestController::RigCamera::SetUsingNitro(bool on) {
    // Before Setup there is no rig, and the request is dropped.
    if (rig != nullptr) rig->SetUsingNitro(on);
}

void VFXTestController::AddCar(std::int16_t id, ACarVisual* carVisual, std::vector<AbilityData::Item> abilities,
                               std::shared_ptr<RaceCarState> raceCarState) {
    // The pointer is copied here first, because the next line moves it away.
    _allRaceCarStates.push_back(raceCarState);
    _carVisualAbilities[id] = VFXTestCar{carVisual, std::move(abilities), std::move(raceCarState)};
}

void VFXTestController::Setup(GameCameraController* gameCamera, VFXSandboxController* controller) {
    _camera.rig = gameCamera;
    _controller = controller;
}

void VFXTestController::SetTargetIndex(int index) {
    // With no cars this gives 0 instead of -1, which keeps the clamp's bounds in order. With 4
    // cars, index 9 becomes 3 and -2 becomes 0. The result is looked up as a car id.
    const int last = std::max(0, static_cast<int>(_carVisualAbilities.size()) - 1);
    _targetIndex = static_cast<std::int16_t>(std::clamp(index, 0, last));
}

const VFXTestController::VFXTestCar* VFXTestController::Target() const {
    const auto found = _carVisualAbilities.find(_targetIndex);
    return found == _carVisualAbilities.end() || found->second.visual == nullptr ? nullptr : &found->second;
}

void VFXTestController::Prepare(int abilityIndex) {
    const VFXTestCar* target = Target();
    // A car may carry fewer than three abilities, so a digit key can point past the end of its
    // list.
    if (target == nullptr || abilityIndex < 0 || abilityIndex >= static_cast<int>(target->abilities.size())) return;
    const AbilityData& ability = *target->abilities[static_cast<std::size_t>(abilityIndex)].Data();
    if (const AAbilityKind* kind = AbilityKinds::Default().Of(ability)) kind->StartPrepare(*target->visual, kPrepareSeconds);
}

void VFXTestController::Affect(int abilityIndex) {
    const VFXTestCar* target = Target();
    if (target == nullptr || abilityIndex < 0 || abilityIndex >= static_cast<int>(target->abilities.size())) return;
    const AbilityData& ability = *target->abilities[static_cast<std::size_t>(abilityIndex)].Data();
    const AAbilityKind* kind = AbilityKinds::Default().Of(ability);
    if (kind == nullptr) return;
    // The flag is true for car 0 alone, and StopAffectingLater works it out the same way, so start
    // and stop agree.
    kind->StartAffectingVisual(*target->visual, _camera, _targetIndex == 0, nullptr, ability);
    StartRoutine(StopAffectingLater(_targetIndex, abilityIndex));
}

// Takes the target by id, because the chosen car may change during the wait; the car is then
// looked up afresh. Affect has already checked abilityIndex against this car's list.
platform::engine::Routine VFXTestController::StopAffectingLater(std::int16_t target, int abilityIndex) {
    co_await platform::engine::WaitForSeconds(kAffectSeconds);
    const auto found = _carVisualAbilities.find(target);
    if (found == _carVisualAbilities.end() || found->second.visual == nullptr) co_return;
    const AbilityData& ability = *found->second.abilities[static_cast<std::size_t>(abilityIndex)].Data();
    if (const AAbilityKind* kind = AbilityKinds::Default().Of(ability)) {
        kind->StopAffectingVisual(*found->second.visual, _camera, target == 0, nullptr, ability);
    }
}

void VFXTestController::Update() {
    for (int i = 0; i < 3; ++i) {
        if (!Input::GetKeyDown(kDigitKeys[i])) continue;
        // Shift wins over Control.
        if (Input::GetKey("Left Shift")) {
            Prepare(i);
        } else {
            Affect(i);
        }
    }
    if (Input::GetKeyDown("K") && _controller != nullptr) _controller->ToggleBotBehaviour();
}

}  // namespace torvane
