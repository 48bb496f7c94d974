#pragma once

#include "platform/engine/core/Time.h"

namespace torvane {

// The engine's fixed-step clock: the start time of the latest fixed physics step, in seconds.
// It stands still between physics steps, so every input applied before the next step (replays
// and inputs applied on message arrival included) reads the same time.
class IPhysicsClock {
public:
    virtual ~IPhysicsClock() = default;
    virtual float FixedTime() const = 0;
};

// The running engine's clock.
class EnginePhysicsClock final : public IPhysicsClock {
public:
    float FixedTime() const override { return platform::engine::Time::fixedTime(); }
};

}  // namespace torvane
