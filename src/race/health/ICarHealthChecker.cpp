/*
 * Implements the two tests, which are called once per step and keep a failure until Reset, even if
 * the car recovers in between.
 */
#include "race/health/ICarHealthChecker.h"

#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/Suspension.h"

namespace torvane {

const std::string& HealthCheckWorldFloorPosition::LogId() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string id = "HealthCheckWorldFloorPosition";
    return id;
}

bool HealthCheckWorldFloorPosition::Healthy(const ICar& car) {
    // The floor itself counts as fallen: at a height of -15, a y of exactly -15 fails.
    if (car.Body().GroundPosition().y <= _height) _healthy = false;
    return _healthy;
}

const std::string& HealthCheckInfiniteFalling::LogId() const {
    static const std::string id = "HealthCheckInfiniteFalling";
    return id;
}

bool HealthCheckInfiniteFalling::Healthy(const ICar& car) {
    const ICarPhysicalBody& body = car.Body();
    const bool touching = body.RearRightSuspension().IsGrounded() || body.RearLeftSuspension().IsGrounded() ||
                          body.FrontRightSuspension().IsGrounded() || body.FrontLeftSuspension().IsGrounded();
    if (touching) {
        // After 149 airborne tests, ten grounded ones bring the count to 139, so 11 more in the
        // air are needed to fail.
        if (_jumpCount > 0) --_jumpCount;
    } else {
        ++_jumpCount;
    }
    if (_jumpCount >= InfinityFrameCount) _healthy = false;
    return _healthy;
}

}  // namespace torvane
