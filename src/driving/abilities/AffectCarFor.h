#pragma once

#include <cstdint>
#include <memory>

#include "config/game/PhysicsStatsFactor.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// A timed effect of an ability on one car. The factor is the behaviour's own, shared: the
// effect keeps it alive after the behaviour is gone (a hit car keeps its EMP factor 10 s).
struct AffectCarFor {
    std::int16_t ClientId = 0;
    std::shared_ptr<const PhysicsStatsFactor> Factor;
    UniqueId AbilityId;
    float RemainingSeconds = 0.0f;

    bool IsFinished() const { return RemainingSeconds <= 0.0f; }
};

}  // namespace torvane
