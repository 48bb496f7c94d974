/*
 * Ties three trigger zones to tips, two of which also hand the player a set of buttons. The set-up
 * stores the HUD controllers and subscribes the zones; from then on each zone entry runs one Show
 * method, which switches its own zone off. Controllers and zones may be missing, and the remaining
 * steps of a tip still run.
 */
#include "race/tutorial/SecondRaceTutorial.h"

#include "driving/input/IHudInputController.h"
#include "platform/engine/core/CloneMap.h"
#include "race/hud/IHudTutorialController.h"
#include "race/hud/IHudVersusController.h"

namespace torvane {

// The copied zones still point at the source's objects until OnCloned maps them. Controllers and
// subscriptions stay behind, so a copy needs its own set-up call.
SecondRaceTutorial::SecondRaceTutorial(const SecondRaceTutorial& other)
    : ATutorialScript(other),
      _brakeCollider(other._brakeCollider),
      _nitroCollider(other._nitroCollider),
      _brakeTipGameCollider(other._brakeTipGameCollider) {}

void SecondRaceTutorial::SetupSecondTutorial(std::shared_ptr<IHudTutorialController> hudTutorial,
                                             std::shared_ptr<IHudInputController> hudInputController,
                                             std::shared_ptr<IHudVersusController> hudVersusController) {
    ListenToHud(std::move(hudTutorial));
    _hudInputController = std::move(hudInputController);
    _hudVersusController = std::move(hudVersusController);
    // Meant for one call per race: only the HUD subscription is replaced, while OnEnter would add
    // a second one to each zone.
    OnEnter(_brakeCollider, [this] { ShowBrakeTip(); });
    OnEnter(_nitroCollider, [this] { ShowNitroTip(); });
    OnEnter(_brakeTipGameCollider, [this] { ShowBrakeGameTip(); });
}

void SecondRaceTutorial::ShowBrakeTip() {
    if (_hudTutorial) _hudTutorial->ShowBrakeTip(-1);
    // Switching the zone off keeps later entries from showing the tip again.
    SetZoneActive(_brakeCollider, false);
    if (_hudInputController) _hudInputController->SetBrakeButtonsState(true);
}

void SecondRaceTutorial::ShowNitroTip() {
    if (_hudTutorial) _hudTutorial->ShowNitroTip();
    SetZoneActive(_nitroCollider, false);
    if (_hudVersusController) _hudVersusController->SetAbilitiesState(true);
}

void SecondRaceTutorial::ShowBrakeGameTip() {
    if (_hudTutorial) _hudTutorial->ShowBrakeGameplayTip();
    SetZoneActive(_brakeTipGameCollider, false);
}

void SecondRaceTutorial::OnCloned(const platform::engine::CloneMap& map) {
    _brakeCollider = map.Map(_brakeCollider);
    _nitroCollider = map.Map(_nitroCollider);
    _brakeTipGameCollider = map.Map(_brakeTipGameCollider);
}

}  // namespace torvane
