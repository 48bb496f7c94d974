#pragma once

#include <memory>

#include "config/driving/AssistConfig.h"
#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

class IBrakeAttention;
class IDrivenCar;

// Warns the player on the brake buttons when the brake assist's speed rule, looking a little
// further ahead, says the car must brake for the coming curve.
class HUDBrakeAssist : public platform::engine::ScriptBehaviour {
public:
    void SetIHudInputController(std::shared_ptr<IBrakeAttention> vc) { _vc = std::move(vc); }
    void UpdateConfig(const BrakeAssistCalibration& data) { _data = data; }
    // Once per rendered frame while the warning is on.
    void Apply(bool lastLap);
    // Clears any warning on screen.
    void Reset();
    bool CanShow() const;

    // 0 at the curve speed, 1 at 1.4 times it and above.
    static float Intensity(float speed, float curveSpeed);

    void SetCar(IDrivenCar* car) { _car = car; }

protected:
    void Awake() override;

private:
    float Now() const;

    float _aheadOfTimeDistance = 5.0f;  // m
    float _idealSpeedMultiplier = 1.0f;
    float _coolDownTime = 1.0f;  // s
    std::shared_ptr<IBrakeAttention> _vc;
    IDrivenCar* _car = nullptr;
    BrakeAssistCalibration _data;
    float _lastActivationTime = 0.0f;  // s
};

}  // namespace torvane
