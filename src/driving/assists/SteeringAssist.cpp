/*
 * Runs a steering angle through a chain of assists, each receiving the range and suggestion left
 * by the one before. The chain is rebuilt on every call and holds the full-drive assist only while
 * enabled; otherwise Apply merely clamps to the car's maximum angle, so 45 becomes 30 on a car
 * limited to 30.
 */
#include "driving/assists/SteeringAssist.h"

#include "driving/assists/IDrivenCar.h"
#include "platform/engine/math/MathHelpers.h"
#include "simulation/physics/IPhysicsClock.h"

namespace torvane {

namespace {

const IPhysicsClock& EngineClock() {
    static const EnginePhysicsClock clock;
    return clock;
}

}  // namespace

// A clock passed in is kept by reference and must outlive this object.
SteeringAssist::SteeringAssist(const IPhysicsClock* clock)
    : _clock(clock != nullptr ? *clock : EngineClock()), _fullDriv(std::make_unique<AssistFullDrive>(SteeringAssistCalibration{}, _clock)) {
    _assistChain.reserve(3);
}

void SteeringAssist::UpdateConfig(bool enabled, const SteeringAssistCalibration& data) {
    _enabled = enabled;
    _fullDriv = std::make_unique<AssistFullDrive>(data, _clock);
}

SteeringRange SteeringAssist::GetAssistedMaxSteeringAngle(float steeringAngle, IDrivenCar& car) {
    const float m = car.CurrentCarInfo().MaxSteerAngle();
    SteeringRange range{-m, m, steeringAngle};
    // Clearing first also drops the raw pointer to an assist that UpdateConfig has since replaced.
    _assistChain.clear();
    if (_enabled) _assistChain.push_back(_fullDriv.get());
    for (IAssistMaxSteeringAngle* assist : _assistChain) assist->SetCar(&car);
    for (IAssistMaxSteeringAngle* assist : _assistChain) range = assist->GetMaxAngle(range.min, range.max, range.suggestion);
    return range;
}

float SteeringAssist::Apply(IDrivenCar& car, float steeringAngle) {
    const SteeringRange range = GetAssistedMaxSteeringAngle(steeringAngle, car);
    return platform::engine::MathHelpers::Clamp(range.suggestion, range.min, range.max);
}

}  // namespace torvane
