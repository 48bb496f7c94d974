/*
 * Reads the clocks from the engine's shared state and checks new settings before writing them back
 * there. Only time, timeAsDouble and deltaTime switch to the fixed clock inside a fixed step; the
 * other readers return their own value at any moment. A refused setting logs an error and leaves
 * the old value in place.
 */
#include "platform/engine/core/Time.h"

#include <cmath>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/core/EngineState.h"

namespace torvane::platform::engine {

namespace {

const detail::TimeState& Clock() { return detail::Engine().time; }

}  // namespace

float Time::time() { return static_cast<float>(timeAsDouble()); }

// Float precision fades as time grows: near 100000 s neighbouring floats are about 0.008 s apart,
// so small differences need this reader.
double Time::timeAsDouble() { return Clock().inFixedStep ? Clock().fixedTime : Clock().time; }

float Time::deltaTime() { return static_cast<float>(Clock().inFixedStep ? Clock().fixedDeltaTime : Clock().deltaTime); }

float Time::unscaledTime() { return static_cast<float>(Clock().unscaledTime); }

float Time::unscaledDeltaTime() { return static_cast<float>(Clock().unscaledDeltaTime); }

float Time::fixedTime() { return static_cast<float>(Clock().fixedTime); }

float Time::fixedDeltaTime() { return static_cast<float>(Clock().fixedDeltaTime); }

float Time::realtimeSinceStartup() { return static_cast<float>(Clock().realtimeSinceStartup); }

double Time::realtimeSinceStartupAsDouble() { return Clock().realtimeSinceStartup; }

int Time::frameCount() { return static_cast<int>(Clock().frameCount); }

bool Time::inFixedTimeStep() { return Clock().inFixedStep; }

float Time::timeScale() { return static_cast<float>(Clock().timeScale); }

void Time::SetTimeScale(float scale) {
    // The range test is negated so that NaN, which fails both comparisons, is refused too; 0 and
    // 100 themselves pass.
    if (!(scale >= 0.0f && scale <= 100.0f)) {
        Debug::LogError("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    detail::Engine().time.timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
    // NaN fails the first comparison and infinity the isfinite check.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Debug::LogError("Time.fixedDeltaTime must be positive.");
        return;
    }
    detail::Engine().time.fixedDeltaTime = seconds;
}

float Time::maximumDeltaTime() { return static_cast<float>(Clock().maximumDeltaTime); }

void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Debug::LogError("Time.maximumDeltaTime must be positive.");
        return;
    }
    detail::Engine().time.maximumDeltaTime = seconds;
}

}  // namespace torvane::platform::engine
