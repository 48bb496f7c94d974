/*
 * Wraps a SteeringAssist as a component, forwarding the steering calls and keeping a copy of the
 * calibration so that it can be read back.
 */
#pragma once

#include "driving/assists/SteeringAssist.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// The player's steering assist on the car object.
class SteeringAssistComponent : public platform::engine::ScriptBehaviour {
public:
    explicit SteeringAssistComponent(const IPhysicsClock* clock = nullptr) : _assist(clock) {}

    void UpdateConfig(bool enabled, const SteeringAssistCalibration& data) {
        // UpdateConfig sets both the copy and the assist, so the two stay in step; before the
        // first call the copy holds defaults and the assist is disabled.
        _data = data;
        _assist.UpdateConfig(enabled, data);
    }
    float Apply(IDrivenCar& car, float steeringAngle) { return _assist.Apply(car, steeringAngle); }
    SteeringRange GetAssistedMaxSteeringAngle(float steeringAngle, IDrivenCar& car) {
        return _assist.GetAssistedMaxSteeringAngle(steeringAngle, car);
    }

    const SteeringAssistCalibration& Data() const { return _data; }

private:
    SteeringAssistCalibration _data;
    SteeringAssist _assist;
};

}  // namespace torvane
