#pragma once

#include <string>

namespace torvane {

class ICar;

// One sanity test of one car. A failed test stays failed until Reset.
class ICarHealthChecker {
public:
    virtual ~ICarHealthChecker() = default;
    virtual const std::string& LogId() const = 0;
    virtual bool Healthy(const ICar& car) = 0;
    virtual void Reset() = 0;
};

// Fails once the car's ground position is at or below the world floor.
class HealthCheckWorldFloorPosition final : public ICarHealthChecker {
public:
    static constexpr float Height = -15.0f;

    explicit HealthCheckWorldFloorPosition(float height = Height) : _height(height) {}

    const std::string& LogId() const override;
    bool Healthy(const ICar& car) override;
    void Reset() override { _healthy = true; }
    float FloorHeight() const { return _height; }

private:
    float _height;
    bool _healthy = true;
};

// Fails once the car has spent 150 more tests airborne than grounded: every test with a wheel
// on the ground takes one back, never below zero.
class HealthCheckInfiniteFalling final : public ICarHealthChecker {
public:
    static constexpr int InfinityFrameCount = 150;

    const std::string& LogId() const override;
    bool Healthy(const ICar& car) override;
    void Reset() override {
        _jumpCount = 0;
        _healthy = true;
    }
    int JumpCount() const { return _jumpCount; }

private:
    bool _healthy = true;
    int _jumpCount = 0;
};

}  // namespace torvane
