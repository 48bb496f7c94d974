/*
 * Chains the two steering assists into one, each working on its own copy of its calibration part.
 * The clock is kept by reference in the curve assist and must outlive this object.
 */
#include "driving/assists/AssistFullDrive.h"

namespace torvane {

namespace {

// A level whose map lacks a part gives that part its defaults.
AssistCleanStraightCalibration StraightPart(const SteeringAssistCalibration& data) {
    return data._straight ? *data._straight : AssistCleanStraightCalibration{};
}

AssistCurveSteeringCalibration CurvePart(const SteeringAssistCalibration& data) {
    return data._curve ? *data._curve : AssistCurveSteeringCalibration{};
}

}  // namespace

AssistFullDrive::AssistFullDrive(const SteeringAssistCalibration& data, const IPhysicsClock& clock)
    : _assistStraights(StraightPart(data)), _assistCurves(CurvePart(data), clock) {}

SteeringRange AssistFullDrive::GetMaxAngle(float min, float max, float suggestion) {
    // The order matters: the straight assist narrows the range that the curve assist returned and
    // passes its suggestion on.
    const SteeringRange curved = _assistCurves.GetMaxAngle(min, max, suggestion);
    return _assistStraights.GetMaxAngle(curved.min, curved.max, curved.suggestion);
}

void AssistFullDrive::SetCar(IDrivenCar* car) {
    // Both parts need the same car; with a null car each returns its input unchanged.
    _assistStraights.SetCar(car);
    _assistCurves.SetCar(car);
}

}  // namespace torvane
