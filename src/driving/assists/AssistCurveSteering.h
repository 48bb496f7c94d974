#pragma once

#include "config/driving/AssistConfig.h"
#include "driving/assists/IAssistMaxSteeringAngle.h"

namespace torvane {

class IPhysicsClock;

// In the first part of a curve of the ideal line, adds a steering suggestion computed from the
// curve's geometry; it ramps in over the begin delay and fades out over the end delay.
class AssistCurveSteering : public IAssistMaxSteeringAngle {
public:
    AssistCurveSteering(const AssistCurveSteeringCalibration& data, const IPhysicsClock& clock) : _data(data), _clock(clock) {}

    SteeringRange GetMaxAngle(float min, float max, float suggestion) override;
    void SetCar(IDrivenCar* car) override { _car = car; }

    // The suggested steering angle s plus this step's suggestion.
    float Apply(float s);
    // Radians the car must steer to follow the curve it is in at its current speed; 0 when the
    // curve or the speed gives no usable geometry.
    float CurveSteeringAngle() const;

private:
    bool InInfluenceZone() const;

    AssistCurveSteeringCalibration _data;
    const IPhysicsClock& _clock;
    IDrivenCar* _car = nullptr;
    float _lastSuggestion = 0.0f;       // degrees
    float _lastSuggestionTime = 0.0f;   // s
    float _firstSuggestionTime = 0.0f;  // s
};

}  // namespace torvane
