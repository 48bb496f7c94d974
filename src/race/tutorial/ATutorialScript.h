#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/track/ColliderEventTrigger.h"

namespace torvane {

class IHudTutorialController;

// What the two tutorial scripts of the track scenes share: the trigger zones they listen to,
// the game-speed requests they send to the race controller (their own and the tutorial HUD's,
// passed on unchanged), and letting go of both when the component is destroyed.
class ATutorialScript : public platform::engine::ScriptBehaviour {
public:
    using Zone = platform::engine::Ref<ColliderEventTrigger>;

    // (game-speed factor)
    platform::engine::Event<float> EventSetGameSpeed;

    void OnSetGameSpeed(float speed) { EventSetGameSpeed.Invoke(speed); }
    // After delay seconds of game time.
    void OnSetGameSpeedDelay(float delay, float speed);

protected:
    ATutorialScript() = default;
    // A copy listens to nothing.
    ATutorialScript(const ATutorialScript& other) : platform::engine::ScriptBehaviour(other) {}
    ATutorialScript& operator=(const ATutorialScript&) = delete;

    // Keeps the HUD and passes its game-speed requests on.
    void ListenToHud(std::shared_ptr<IHudTutorialController> hudTutorial);
    // show runs each time a listed car enters the zone; nothing for a missing zone.
    void OnEnter(const Zone& zone, std::function<void()> show);
    static void SetZoneActive(const Zone& zone, bool active);

    void OnDestroy() override;

    std::shared_ptr<IHudTutorialController> _hudTutorial;

private:
    struct Binding {
        Zone zone;
        SharedEvent::Subscription subscription;
    };

    platform::engine::Routine SetGameSpeedAfter(float delay, float speed);

    platform::engine::Event<float>::Subscription _hudGameSpeed = 0;
    std::vector<Binding> _bindings;
};

}  // namespace torvane
