#pragma once

#include <memory>
#include <vector>

#include "driving/assists/AssistFullDrive.h"

namespace torvane {

// The steering assist of one user (the player's input handler or the HUD's timing curve);
// each instance keeps its own curve-suggestion timing.
class SteeringAssist {
public:
    // The fixed-step clock the curve suggestion is timed by; the engine's unless given.
    explicit SteeringAssist(const IPhysicsClock* clock = nullptr);

    // Starts a new full-drive assist on the calibration, so all timing state starts afresh.
    void UpdateConfig(bool enabled, const SteeringAssistCalibration& data);
    // The car's steering range ±maxSteerAngle, narrowed and the angle changed by the chain.
    SteeringRange GetAssistedMaxSteeringAngle(float steeringAngle, IDrivenCar& car);
    // The assisted angle, clamped to the assisted range.
    float Apply(IDrivenCar& car, float steeringAngle);

    bool Enabled() const { return _enabled; }

private:
    const IPhysicsClock& _clock;
    bool _enabled = false;
    std::unique_ptr<AssistFullDrive> _fullDriv;
    std::vector<IAssistMaxSteeringAngle*> _assistChain;
};

}  // namespace torvane
