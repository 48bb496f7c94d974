/*
 * Runs a tutorial race as a chain of trigger zones that show tips, hand back controls and slow the
 * game. LocalPlayerSpawned locks steering and braking, and the tips release them. The controller
 * zone arms the coach zone, so the coach can't come before it. Curve and brake tips share one
 * counter, which picks the tip number and the curve zone to switch off.
 */
#include "race/tutorial/Tutorial.h"

#include "driving/input/ArcadeCarInputHandler.h"
#include "platform/engine/core/CloneMap.h"
#include "race/hud/IHudTutorialController.h"

namespace torvane {

Tutorial::Tutorial(const Tutorial& other)
    : ATutorialScript(other),
      _speedCollider(other._speedCollider),
      _curveCollider(other._curveCollider),
      _controllerCollider(other._controllerCollider),
      _brakeTipGameCollider(other._brakeTipGameCollider),
      _nowRaceCoachCollider(other._nowRaceCoachCollider) {}

void Tutorial::SetupFirstTutorial(std::shared_ptr<IHudTutorialController> hudTutorial) {
    ListenToHud(std::move(hudTutorial));
    OnEnter(_speedCollider, [this] { ShowSpeedTip(); });
    // All the curve zones share one callback, which isn't told which zone was entered;
    // ShowCurveTip relies on its counter instead.
    for (const Zone& zone : _curveCollider) OnEnter(zone, [this] { ShowCurveTip(); });
    OnEnter(_controllerCollider, [this] { ShowControllerPopUp(); });
    OnEnter(_nowRaceCoachCollider, [this] { ShowRaceCoach(); });
}

void Tutorial::LocalPlayerSpawned(ArcadeCarInputHandler& handler) {
    _localPlayerHandler = &handler;
    // Steering comes back with the first ShowCurveTip and braking with ShowBrakeTip.
    handler.CanSteer = false;
    handler.CanBreak = false;
}

void Tutorial::ShowSpeedTip() {
    if (_hudTutorial) _hudTutorial->ShowSpeedTip();
    SetZoneActive(_speedCollider, false);
}

void Tutorial::ShowCurveTip() {
    if (_localPlayerHandler) _localPlayerHandler->CanSteer = true;
    if (_hudTutorial) _hudTutorial->ShowCurveTip(_curveCount);
    // By count, whichever zone was entered, so that the tips keep their order.
    if (static_cast<std::size_t>(_curveCount) < _curveCollider.size()) {
        SetZoneActive(_curveCollider[static_cast<std::size_t>(_curveCount)], false);
    }
    ++_curveCount;
}

void Tutorial::ShowControllerPopUp() {
    SetZoneActive(_controllerCollider, false);
    // Done before the HUD check, so the coach zone is armed even without a HUD.
    SetZoneActive(_nowRaceCoachCollider, true);
    OnSetGameSpeed(ControllerPopUpGameSpeed);
    if (!_hudTutorial) return;
    // The HUD may answer after the scene is gone.
    _hudTutorial->ShowControllerPopUp([self = platform::engine::Ref<Tutorial>(this)](ControlType oldControl, ControlType newControl) {
        if (!self) return;
        // An unchanged scheme returns to full speed at once; a new one first gets
        // ChangedControlDelay to let the player adjust.
        if (oldControl == newControl) {
            self->OnSetGameSpeed(1.0f);
        } else {
            self->OnSetGameSpeedDelay(ChangedControlDelay, 1.0f);
        }
    });
}

void Tutorial::ShowRaceCoach() {
    if (_hudTutorial) _hudTutorial->ShowRaceCoach();
    OnSetGameSpeed(RaceCoachGameSpeed);
}

void Tutorial::ShowBrakeTip() {
    if (_localPlayerHandler) _localPlayerHandler->CanBreak = true;
    if (_hudTutorial) _hudTutorial->ShowBrakeTip(_curveCount);
    ++_curveCount;
}

void Tutorial::ShowBrakeGameTip() {
    if (_hudTutorial) _hudTutorial->ShowBrakeGameplayTip();
}

void Tutorial::ShowMiniGameTip() {
    if (_hudTutorial) _hudTutorial->ShowMiniGameTip();
    // The same zone swap as in ShowControllerPopUp, but without the control choice or the change
    // of speed.
    SetZoneActive(_controllerCollider, false);
    SetZoneActive(_nowRaceCoachCollider, true);
}

void Tutorial::OnCloned(const platform::engine::CloneMap& map) {
    // The copy constructor left the source's zones here. Without this mapping the clone would
    // listen to, and switch off, the zones of the object it was copied from.
    _speedCollider = map.Map(_speedCollider);
    for (Zone& zone : _curveCollider) zone = map.Map(zone);
    _controllerCollider = map.Map(_controllerCollider);
    _brakeTipGameCollider = map.Map(_brakeTipGameCollider);
    _nowRaceCoachCollider = map.Map(_nowRaceCoachCollider);
}

}  // namespace torvane
