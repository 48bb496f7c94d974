#pragma once

#include "driving/assists/AssistCleanStraight.h"
#include "driving/assists/AssistCurveSteering.h"

namespace torvane {

// Curve steering first, then the clean-straight limits on its result.
class AssistFullDrive : public IAssistMaxSteeringAngle {
public:
    AssistFullDrive(const SteeringAssistCalibration& data, const IPhysicsClock& clock);

    SteeringRange GetMaxAngle(float min, float max, float suggestion) override;
    void SetCar(IDrivenCar* car) override;

private:
    AssistCleanStraight _assistStraights;
    AssistCurveSteering _assistCurves;
};

}  // namespace torvane
