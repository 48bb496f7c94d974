#pragma once

#include "platform/engine/core/Time.h"
#include "simulation/physics/IPhysicsClock.h"

namespace torvane {

// The engine's fixed-step clock as the car physics reads it.
class EngineFixedClock final : public IPhysicsClock {
public:
    float FixedTime() const override { return platform::engine::Time::fixedTime(); }

    static const EngineFixedClock& Instance() {
        static const EngineFixedClock clock;
        return clock;
    }
};

}  // namespace torvane
