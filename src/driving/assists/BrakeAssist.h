#pragma once

#include "config/driving/AssistConfig.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

class IDrivenCar;

// Caps the car's speed before and in the first part of each curve of the ideal line: brakes
// when the car is faster than the cap, otherwise turns the throttle into the fraction of top
// speed the cap allows.
class BrakeAssist : public platform::engine::ScriptBehaviour {
public:
    // The speed the car may have at this point of its ideal line, and its top speed (m/s).
    struct SpeedCap {
        float cap = 0.0f;
        float top = 0.0f;
    };

    void UpdateConfig(const BrakeAssistCalibration& data) { _data = data; }
    const BrakeAssistCalibration& Data() const { return _data; }
    // The assisted vertical input: + throttle, - brake.
    float Apply(float inputBrakeIntensity, bool lastLap);

    // The cap shared with the HUD warning: idealSpeedMultiplier scales the curve speed,
    // zone gives the influence zone inside a curve, lookAhead extends the braking distance.
    static SpeedCap GetSpeedCap(IDrivenCar& car, float idealSpeedMultiplier, const BrakeAssistCalibration& zone, bool lastLap,
                                float lookAhead);

    void SetCar(IDrivenCar* car) { _car = car; }

protected:
    void Awake() override;

private:
    BrakeAssistCalibration _data;
    IDrivenCar* _car = nullptr;
};

}  // namespace torvane
