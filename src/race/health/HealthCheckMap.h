#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/containers/ClientIdMap.h"
#include "foundation/core/UniqueId.h"
#include "race/health/ICarHealthChecker.h"

namespace torvane {

class ICar;

class IHealthReporter {
public:
    virtual ~IHealthReporter() = default;
    virtual void Report(std::string_view logId, std::int16_t clientId, std::string_view matchId, std::string_view tourId) = 0;
};

// Both reporters say nothing; the server's keeps its tag for when it does.
class NullHealthReporter final : public IHealthReporter {
public:
    void Report(std::string_view, std::int16_t, std::string_view, std::string_view) override {}
};

class LoggerHealthReporter final : public IHealthReporter {
public:
    static constexpr const char* Tag = "HealthCheck";
    void Report(std::string_view, std::int16_t, std::string_view, std::string_view) override {}
};

// The sanity tests of one match's cars.
class ICarHealthCheckerMap {
public:
    virtual ~ICarHealthCheckerMap() = default;
    // After each physics step of a car: runs its tests and puts a car that failed one back on
    // the centre line at the point it had reached, facing along the track.
    virtual void SolveHealth(std::int16_t clientId, const UniqueId& matchId, const UniqueId& tourId, ICar& car) = 0;
    // Gives a joining car its two tests, or resets them when it already has them.
    virtual void AddCar(std::int16_t clientId) = 0;
    // The floor below which a car counts as fallen out of the world, for the cars added from
    // now on: -15 m, or 15 m below the lowest point of a track that itself reaches -15 m.
    virtual void SetTrackLowestPoint(float) {}
    // Asks for the tests the car's next SolveHealth reads; only a hint.
    virtual void PrefetchStepState(std::int16_t) const {}
};

class NullHealthCheckerMap final : public ICarHealthCheckerMap {
public:
    void SolveHealth(std::int16_t, const UniqueId&, const UniqueId&, ICar&) override {}
    void AddCar(std::int16_t) override {}
};

// Tests every car and resets the car itself (and its follower when it has one).
class HealthCheckMap : public ICarHealthCheckerMap {
public:
    explicit HealthCheckMap(std::unique_ptr<IHealthReporter> reporter) : _reporter(std::move(reporter)) {}

    void SolveHealth(std::int16_t clientId, const UniqueId& matchId, const UniqueId& tourId, ICar& car) override;
    void AddCar(std::int16_t clientId) override;
    void SetTrackLowestPoint(float lowestPoint) override;
    void PrefetchStepState(std::int16_t clientId) const override;

    // The tests of a car, none when it was never added.
    const std::vector<std::unique_ptr<ICarHealthChecker>>* Checkers(std::int16_t clientId) const { return _checkersMap.Find(clientId); }

protected:
    virtual bool ShouldSolve(const ICar& car) const;
    virtual ICar* ToReset(ICar& car) const { return &car; }

private:
    std::unique_ptr<IHealthReporter> _reporter;
    float _floorHeight = HealthCheckWorldFloorPosition::Height;
    ClientIdMap<std::vector<std::unique_ptr<ICarHealthChecker>>> _checkersMap;
};

// An online client's map: only the followers of remote cars are tested and reset.
class FollowerHealthCheckMap final : public HealthCheckMap {
public:
    using HealthCheckMap::HealthCheckMap;

protected:
    bool ShouldSolve(const ICar& car) const override;
    ICar* ToReset(ICar& car) const override;
};

// The map a race controller uses: the server's tests every car and logs, an online client's
// tests the followers, an offline client's tests every car quietly.
std::unique_ptr<ICarHealthCheckerMap> CreateHealthCheckMap(bool online, bool isServer);

}  // namespace torvane
