#pragma once

#include "platform/engine/core/Ref.h"

namespace torvane {

class ArcadeBotHandler;
class StateMachineBotHandler;

// One driver a race controller runs on a car: a bot's state machine, or the arcade autopilot
// that drives the local car when no one holds the controls and after its finish.
class RaceDriver {
public:
    RaceDriver() = default;
    explicit RaceDriver(StateMachineBotHandler* bot);
    explicit RaceDriver(ArcadeBotHandler* arcade);

    // delay: start delay in the driver's steps.
    void Enable(int delay) const;
    void Disable() const;
    void UpdateLocalPlayerPoint(float progression, float localPlayerProgression) const;
    bool IsBot() const { return static_cast<bool>(_bot); }

private:
    platform::engine::Ref<StateMachineBotHandler> _bot;
    platform::engine::Ref<ArcadeBotHandler> _arcade;
};

}  // namespace torvane
