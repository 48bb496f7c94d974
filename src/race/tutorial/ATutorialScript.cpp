/*
 * Relays the HUD's game-speed requests through the script's own event and ties trigger zones to
 * callbacks. ListenToHud and OnEnter record the subscriptions they make, and OnDestroy undoes
 * them. The HUD callback holds a raw pointer to the script, so that subscription must not outlive
 * it.
 */
#include "race/tutorial/ATutorialScript.h"

#include "platform/engine/core/Entity.h"
#include "race/hud/IHudTutorialController.h"

namespace torvane {

using platform::engine::Routine;

void ATutorialScript::OnSetGameSpeedDelay(float delay, float speed) { StartRoutine(SetGameSpeedAfter(delay, speed)); }

// Both arguments are taken by value because the coroutine still needs speed after its wait.
Routine ATutorialScript::SetGameSpeedAfter(float delay, float speed) {
    co_await platform::engine::WaitForSeconds(delay);
    OnSetGameSpeed(speed);
}

void ATutorialScript::ListenToHud(std::shared_ptr<IHudTutorialController> hudTutorial) {
    // The old HUD is let go first, so a second call doesn't leave two HUDs driving the speed.
    if (_hudTutorial) _hudTutorial->EventSetGameSpeed().Unsubscribe(_hudGameSpeed);
    _hudTutorial = std::move(hudTutorial);
    if (_hudTutorial) _hudGameSpeed = _hudTutorial->EventSetGameSpeed().Subscribe([this](float speed) { OnSetGameSpeed(speed); });
}

void ATutorialScript::OnEnter(const Zone& zone, std::function<void()> show) {
    if (!zone) return;
    _bindings.push_back({zone, zone->EventEnterTrigger.Subscribe(std::move(show))});
}

void ATutorialScript::SetZoneActive(const Zone& zone, bool active) {
    if (zone) zone->entity()->SetActive(active);
}

void ATutorialScript::OnDestroy() {
    if (_hudTutorial) _hudTutorial->EventSetGameSpeed().Unsubscribe(_hudGameSpeed);
    for (const Binding& binding : _bindings) {
        if (binding.zone) binding.zone->EventEnterTrigger.Unsubscribe(binding.subscription);
    }
    _bindings.clear();
}

}  // namespace torvane
