#pragma once

#include <cstdint>

#include "simulation/UserInput.h"

namespace torvane {

// What the dedicated server holds against a player's inputs before it applies them. The client
// claims its pace, its car-to-car collisions and its latency; the server believes each only as
// far as its own clock allows.
class ServerInputGuard {
public:
    // Steps a client may run ahead of the server's clock: one full input message (30) and
    // the jitter of a few more.
    static constexpr int StepSlack = 40;
    // Bounds of one tick's collision response: deeper than two car boxes can overlap, faster
    // than two cars at top speed can push each other apart, and a fast spin.
    static constexpr float MaxPositionOffset = 2.0f;          // m
    static constexpr float MaxVelocityOffset = 40.0f;         // m/s
    static constexpr float MaxAngularVelocityOffset = 10.0f;  // rad/s
    // The longest latency the stale-slipstream window allows for.
    static constexpr float MaxTrustedLatency = 0.5f;  // s
    // Input time stamps further than this from the server's clock, either way, are no honest
    // client's: a batch is 0.1 s old when sent, and the link and the clock sync add far less
    // than a second more. This also bounds the latency samples the stamps give.
    static constexpr float MaxTimeStampSkew = 2.0f;  // s
    // A claimed collision response counts only with another car this near: two car lengths and
    // the way two cars close on each other while the client's picture of them lags the server's.
    static constexpr float MaxContactDistance = 10.0f;  // m

    // True, and one step used, when the client has not run ahead of the fixed steps the
    // server has taken since its first input by more than StepSlack.
    bool TakeStep(float fixedTime, float fixedDeltaTime);
    // True when the time stamp lies within MaxTimeStampSkew of the server's clock.
    static bool NearServerClock(float timeStamp, float now);
    // Scales each offset down to its bound, keeping its direction.
    static void BoundOffsets(UserInput& input);
    // Bounds the offsets in effect: the velocity offset may not take the car beyond maxSpeed,
    // nor the angular offset beyond one fast spin, unless the car already moves faster; then
    // neither may make it faster still.
    static void BoundOffsetEffect(UserInput& input, Vector3 velocity, Vector3 angularVelocity, float maxSpeed);
    static void DropOffsets(UserInput& input);

    // The client's latency as the server's own clock sync measured it.
    void SetMeasuredLatency(float seconds);
    // The measured latency, or the given estimate before any measurement, clamped to
    // [0, MaxTrustedLatency].
    float TrustedLatency(float estimate) const;

private:
    bool _started = false;
    std::int64_t _lastTick = 0;
    int _credit = 0;
    bool _hasMeasuredLatency = false;
    float _measuredLatency = 0.0f;
};

}  // namespace torvane
