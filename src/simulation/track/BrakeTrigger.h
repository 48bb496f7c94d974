#pragma once

namespace torvane {

// A marker on the track carrying a minimum speed for braking.
class BrakeTrigger {
public:
    BrakeTrigger() = default;
    explicit BrakeTrigger(float minSpeedToBreak) : _minSpeedToBreak(minSpeedToBreak) {}

    float MinSpeedToBreak() const { return _minSpeedToBreak; }

private:
    float _minSpeedToBreak = 0.5f;
};

}  // namespace torvane
