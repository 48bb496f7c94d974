/*
 * Forwards each call to one generator shared by the whole process and holds its mutex for the
 * length of the draw, so threads take their numbers from a single sequence.
 */
#include "platform/engine/services/Random.h"

#include <mutex>
#include <random>

namespace torvane::platform::engine {

namespace {

struct Shared {
    std::mutex mutex;
    RandomGenerator generator{std::random_device{}()};
};

// The local static is built once, on first use, even when several threads arrive together.
Shared& Process() {
    static Shared shared;
    return shared;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    auto& shared = Process();
    std::lock_guard lock(shared.mutex);
    shared.generator.InitState(seed);
}

float Random::Value() {
    auto& shared = Process();
    std::lock_guard lock(shared.mutex);
    return shared.generator.Value();
}

int Random::Range(int min, int maxExclusive) {
    auto& shared = Process();
    std::lock_guard lock(shared.mutex);
    return shared.generator.Range(min, maxExclusive);
}

float Random::Range(float min, float maxInclusive) {
    auto& shared = Process();
    std::lock_guard lock(shared.mutex);
    return shared.generator.Range(min, maxInclusive);
}

}  // namespace torvane::platform::engine
