#pragma once

#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// The start-light sequence on scene objects: three red lights come on one per second over the
// last three seconds, then all reds go off and green comes on for five seconds. Each start
// runs its own routine, stepped once per rendered frame by the frame time.
class StartLightsController : public platform::engine::ScriptBehaviour {
public:
    StartLightsController() = default;
    StartLightsController(const StartLightsController&) = default;

    // Authored: at least three red lights and the green one.
    std::vector<platform::engine::Ref<platform::engine::Entity>> _redLights;
    platform::engine::Ref<platform::engine::Entity> _greenLights;

    // Fewer than three red lights or no green one: logged, nothing runs.
    void StartCountDown(float time);
    void TestLights() { StartCountDown(3.0f); }

protected:
    void OnCloned(const platform::engine::CloneMap& map) override;

private:
    platform::engine::Routine CountDown(float timer);
    void SetRed(std::size_t index, bool active);
    void SetGreen(bool active);
};

}  // namespace torvane
