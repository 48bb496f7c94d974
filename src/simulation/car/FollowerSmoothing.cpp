/*
 * Computes how hard a follower is pulled and when it has to be teleported or warped. SetCollided
 * softens a pull and EasePull brings it back step by step. Judge turns the gap after each step
 * into an error count and stamps the times from which the ghost window is measured.
 */
#include "simulation/car/FollowerSmoothing.h"

#include <algorithm>
#include <cmath>

#include "simulation/EngineTypes.h"

namespace torvane {

InterpolationErrorInfo FollowerSmoothing::DefaultPull() const {
    return {_options.InterpolationFactorDefault, _options.InterpolationErrorDistDefault, 0.0f};
}

void FollowerSmoothing::SetCollided(InterpolationErrorInfo& pull) const {
    pull.InterpolationFactor = _options.InterpolationFactorCollided;
    pull.InterpolationErrorDist = _options.InterpolationErrorDistCollided;
    pull.InterpolationCollisionTimer = _options.InterpolationErrorTime;
}

void FollowerSmoothing::EasePull(InterpolationErrorInfo& pull, float deltaTime) const {
    if (pull.InterpolationCollisionTimer <= 0.0f) return;
    pull.InterpolationCollisionTimer -= deltaTime;
    // With the default options, a 0.02 s step after a touch leaves 0.98 s and gives Lerp(0.5, 2,
    // 0.02), or 0.53. The error distance stays wide until the timer runs out.
    pull.InterpolationFactor = MathHelpers::Lerp(_options.InterpolationFactorCollided, _options.InterpolationFactorDefault,
                                                 1.0f - pull.InterpolationCollisionTimer / _options.InterpolationErrorTime);
    if (pull.InterpolationCollisionTimer <= 0.0f) {
        pull.InterpolationFactor = _options.InterpolationFactorDefault;
        pull.InterpolationErrorDist = _options.InterpolationErrorDistDefault;
    }
}

FollowerSmoothing::Correction FollowerSmoothing::Judge(float gapDistance, float errorDistance, bool fresh, float now) {
    // Good steps cancel errors, so a warp needs a surplus of 15.
    _errorCount = std::clamp(_errorCount + (gapDistance > errorDistance ? 1 : -1), 0, MaxErrorCount);
    if (!fresh) return Correction::None;
    if (gapDistance > TeleportDistance) {
        _errorCount = 0;
        _lastTeleportTime = now;
        return Correction::Teleport;
    }
    if (_errorCount >= MaxErrorCount) {
        _errorCount = 0;
        _lastWarpingTime = now;
        return Correction::Warp;
    }
    return Correction::None;
}

float FollowerSmoothing::LastGhostTime() const { return std::max(_lastTeleportTime, _lastWarpingTime); }

// The result does not depend on the step length: 0.02 s closes about 11 %, and 25 such steps close
// 95 %.
float FollowerSmoothing::GhostLerpFactor(float deltaTime) { return 1.0f - std::pow(0.05f, deltaTime / 0.5f); }

}  // namespace torvane
