#pragma once

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// A marker on the track carrying a minimum speed for braking.
class BrakeTrigger : public platform::engine::ScriptBehaviour {
public:
    BrakeTrigger() = default;
    BrakeTrigger(const BrakeTrigger&) = default;
    explicit BrakeTrigger(float minSpeedToBreak) : _minSpeedToBreak(minSpeedToBreak) {}

    float MinSpeedToBreak() const { return _minSpeedToBreak; }
    void SetMinSpeedToBreak(float minSpeedToBreak) { _minSpeedToBreak = minSpeedToBreak; }

private:
    float _minSpeedToBreak = 0.5f;
};

}  // namespace torvane
