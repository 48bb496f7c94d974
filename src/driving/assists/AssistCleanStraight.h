#pragma once

#include "config/driving/AssistConfig.h"
#include "driving/assists/IAssistMaxSteeringAngle.h"

namespace torvane {

// On a straight before a curve, narrows the steering range to the angle at which the car
// would start to skid.
class AssistCleanStraight : public IAssistMaxSteeringAngle {
public:
    explicit AssistCleanStraight(const AssistCleanStraightCalibration& data) : _data(data) {}

    SteeringRange GetMaxAngle(float min, float max, float suggestion) override;
    void SetCar(IDrivenCar* car) override { _car = car; }

private:
    AssistCleanStraightCalibration _data;
    IDrivenCar* _car = nullptr;
};

}  // namespace torvane
