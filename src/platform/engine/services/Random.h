#pragma once

#include <cstdint>

#include "platform/engine/services/RandomGenerator.h"

namespace torvane::platform::engine {

// The process-wide stream. Until InitState is called it starts from a seed taken from the
// operating system; tests and replays call InitState for a fixed sequence.
class Random {
public:
    static void InitState(std::uint32_t seed);

    static float Value();
    static int Range(int min, int maxExclusive);
    static float Range(float min, float maxInclusive);
};

}  // namespace torvane::platform::engine
