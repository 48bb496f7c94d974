#pragma once

namespace torvane {

class IDrivenCar;

// An allowed steering range [min, max] and a suggested steering angle, all in degrees.
struct SteeringRange {
    float min = 0.0f;
    float max = 0.0f;
    float suggestion = 0.0f;
};

// One link of the steering assist's chain: narrows the allowed range and/or changes the
// suggested angle.
class IAssistMaxSteeringAngle {
public:
    virtual ~IAssistMaxSteeringAngle() = default;
    virtual SteeringRange GetMaxAngle(float min, float max, float suggestion) = 0;
    virtual void SetCar(IDrivenCar* car) = 0;
};

}  // namespace torvane
