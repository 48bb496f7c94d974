#pragma once

#include "platform/engine/services/RandomGenerator.h"
#include "simulation/EngineTypes.h"

namespace torvane::CameraMath {

// a / b, or 0 where b is 0 or the result is not finite: a car without a top speed or a move
// without a duration must not fill a camera with NaN.
float SafeRatio(float a, float b);

// A uniformly random point inside the unit sphere.
Vector3 InsideUnitSphere(platform::engine::RandomGenerator& random);

}  // namespace torvane::CameraMath
