#pragma once

#include "simulation/car/CarRecords.h"

namespace torvane {

// How a remote car's follower, the car that is shown and collides, is kept near the remote
// car, which only the server's states move. After each step of its own the follower is pulled
// toward the remote car by its interpolation factor, and the step counts as an error when it
// ends further off than the error distance (one within takes an error off). A follower more
// than TeleportDistance off is put onto the remote car; one whose errors reach MaxErrorCount
// warps, closing in quickly. Either way it then rides as a ghost for GhostDuration, ignoring
// the other cars so that it knocks into none. States at least StaleStateAge old neither pull,
// teleport nor warp. A follower that touches another car is pulled more gently, with a wider
// error distance, easing back to its default pull over InterpolationErrorTime. The pull itself
// (`InterpolationErrorInfo`) is the follower's; the error count and the ghost window are the
// remote car's.
class FollowerSmoothing {
public:
    // Authored with the car.
    struct Options {
        float InterpolationFactorDefault = 2.0f;       // 1/s
        float InterpolationFactorCollided = 0.5f;      // 1/s
        float InterpolationErrorDistDefault = 4.0f;    // m
        float InterpolationErrorDistCollided = 16.0f;  // m
        float InterpolationErrorTime = 1.0f;           // s
    };

    static constexpr float TeleportDistance = 30.0f;  // m
    static constexpr int MaxErrorCount = 15;
    static constexpr float GhostDuration = 2.0f;  // s
    static constexpr float StaleStateAge = 1.0f;  // s

    // What the remote car does to its follower after the follower's step.
    enum class Correction {
        None,
        // Put the follower onto the remote car and step it once more with the remote car's input.
        Teleport,
        // Nothing at once; the ghost's quick pull closes the gap.
        Warp,
    };

    Options& Tuning() { return _options; }
    const Options& Tuning() const { return _options; }

    // The car's pull while it has touched nothing.
    InterpolationErrorInfo DefaultPull() const;
    // The pull of a follower that has just touched another car.
    void SetCollided(InterpolationErrorInfo& pull) const;
    // One step of a collided pull easing back to the default; a default pull stays as it is.
    void EasePull(InterpolationErrorInfo& pull, float deltaTime) const;

    static bool IsFresh(float stateAge) { return stateAge < StaleStateAge; }
    // Counts the follower's step as an error or not by the gap it ended with, and says what the
    // gap calls for. A stale state corrects nothing, though its errors still count.
    Correction Judge(float gapDistance, float errorDistance, bool fresh, float now);
    int ErrorCount() const { return _errorCount; }

    bool GhostMode(float now) const { return now - LastGhostTime() < GhostDuration; }
    // s of the network clock; long ago before any teleport or warp.
    float LastGhostTime() const;
    // The ghost's pull in one step of deltaTime: 95 % of the gap every half second.
    static float GhostLerpFactor(float deltaTime);

private:
    Options _options;
    int _errorCount = 0;
    float _lastTeleportTime = -1000.0f;
    float _lastWarpingTime = -1000.0f;
};

}  // namespace torvane
