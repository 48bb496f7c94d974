/*
 * Watches the cars of a match and puts a failed one back on the track. AddCar gives each client id
 * its own tests, SolveHealth runs them after a physics step and does the reset, and the two
 * virtual hooks choose which car is tested and moved. The floor height is copied into the tests
 * when they are made, so it has to be set before the cars are added.
 */
#include "race/health/HealthCheckMap.h"

#include "platform/engine/core/Prefetch.h"
#include "simulation/car/ICar.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

bool HealthCheckMap::ShouldSolve(const ICar&) const { return true; }

void HealthCheckMap::SetTrackLowestPoint(float lowestPoint) {
    // A respawn point below the floor would fail the test again on every step.
    constexpr float floor = HealthCheckWorldFloorPosition::Height;
    // A lowest point of -4 gives a floor of -15, one of -20 gives -35.
    _floorHeight = lowestPoint > floor ? floor : lowestPoint + floor;
}

void HealthCheckMap::AddCar(std::int16_t clientId) {
    if (auto* checkers = _checkersMap.Find(clientId)) {
        // A car added again keeps its tests and with them the floor height they were made with.
        for (auto& checker : *checkers) checker->Reset();
        return;
    }
    std::vector<std::unique_ptr<ICarHealthChecker>> checkers;
    checkers.reserve(2);
    checkers.push_back(std::make_unique<HealthCheckWorldFloorPosition>(_floorHeight));
    checkers.push_back(std::make_unique<HealthCheckInfiniteFalling>());
    _checkersMap.Add(clientId, std::move(checkers));
}

void HealthCheckMap::PrefetchStepState(std::int16_t clientId) const {
    const auto* checkers = _checkersMap.Find(clientId);
    if (checkers == nullptr) return;
    for (const auto& checker : *checkers) platform::engine::PrefetchHead(checker.get());
}

void HealthCheckMap::SolveHealth(std::int16_t clientId, const UniqueId& matchId, const UniqueId& tourId, ICar& car) {
    if (!ShouldSolve(car)) return;
    ICar* target = ToReset(car);
    auto* checkers = _checkersMap.Find(clientId);
    if (target == nullptr || checkers == nullptr) return;

    bool healthy = true;
    // There is no early exit: the falling test counts calls, so it must run even when the floor
    // test has failed. A failed test is reset at once and starts afresh on the next step.
    for (auto& checker : *checkers) {
        if (checker->Healthy(*target)) continue;
        healthy = false;
        checker->Reset();
        _reporter->Report(checker->LogId(), clientId, matchId.ToString(), tourId.ToString());
    }
    if (healthy) return;

    const RaceLineTracker* centre = target->CenterTrack();
    if (centre == nullptr) return;
    const TrackPoint point = centre->CurrentPoint();
    const Quaternion rotation = Quaternion::LookRotation(point.Direction, Vector3::Up());
    target->Reset(point.Point, rotation);
    // The follower goes to the same point, so that it is not left behind where the car failed.
    if (target->HasFollower()) {
        if (ICar* follower = target->Follower().Get()) follower->Reset(point.Point, rotation);
    }
}

bool FollowerHealthCheckMap::ShouldSolve(const ICar& car) const { return car.HasFollower(); }

// May be null, in which case SolveHealth skips the step.
ICar* FollowerHealthCheckMap::ToReset(ICar& car) const { return car.Follower().Get(); }

std::unique_ptr<ICarHealthCheckerMap> CreateHealthCheckMap(bool online, bool isServer) {
    // Asked before online, so an online server tests every car and not just followers.
    if (isServer) return std::make_unique<HealthCheckMap>(std::make_unique<LoggerHealthReporter>());
    if (online) return std::make_unique<FollowerHealthCheckMap>(std::make_unique<NullHealthReporter>());
    return std::make_unique<HealthCheckMap>(std::make_unique<NullHealthReporter>());
}

}  // namespace torvane
