#pragma once

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// The time trial's ghost car as it is seen: the race car's body and wheels, see-through, in
// the player's colour, on the object the time trial moves along the best lap.
class TimeTrialGhostLook final : public platform::engine::ScriptBehaviour {
public:
    static constexpr float Alpha = 0.45f;

protected:
    void Awake() override;
};

}  // namespace torvane
