#pragma once

#include <cstdint>

#include "foundation/containers/CircularList.h"
#include "simulation/UserInput.h"
#include "simulation/physics/CollisionResolution.h"

namespace torvane {

// What the dedicated server holds against a player's inputs before it applies them. The client
// claims its pace, its car-to-car collisions, its slipstream and its latency; the server
// believes each only as far as its own clock and its own picture of the race allow. An input
// that is not finite, is stamped far from the server's clock or runs ahead of the server's
// steps is dropped; the others have their collision offsets bounded by the contacts the
// server's own solver saw lately and a slipstream the server did not see lately taken away.
// The rubber band and the abilities' multipliers are never the client's: the car takes them
// from its own state.
class ServerInputGuard {
public:
    // The period of the client's input sends and of the server's state sends.
    static constexpr float SendRate = 0.1f;  // s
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
    // The latency samples the mean is taken over.
    static constexpr int LatencySampleCount = 10;

    // Why the input is dropped, for the log; null when the car may apply it. Checks the values,
    // then the time stamp against now (s of the network clock), then the pace (TakeStep).
    const char* DropReason(const UserInput& input, float now, float fixedTime, float fixedDeltaTime);
    // Counts a drop; true for the first and then every hundredth, the ones worth a log line.
    bool CountDrop();
    int DroppedInputs() const { return _droppedInputs; }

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

    // The server's own solver found the car's contacts with other cars giving this response at
    // time (s of the engine's clock). What it found within the contact window is what the
    // client's claimed collision response may spend.
    void AllowCollisionResponse(const CollisionResolution& response, float time);
    // Each offset keeps only its part along what the contacts allow, no longer than that, and
    // what it keeps is spent; nothing is allowed once the contact window after the last contact
    // has passed. So the claims of a contact together move the car no more than the server's
    // contacts would, and a claim without a contact the server saw moves it not at all.
    void SpendCollisionAllowance(UserInput& input, float time);
    // All three in turn: each offset within its per-tick bound, within what the server's
    // contacts allow, and none taking the car faster than maxSpeed.
    void BoundCollisionOffsets(UserInput& input, float time, Vector3 velocity, Vector3 angularVelocity, float maxSpeed);
    // How long a contact the server saw backs a claim: the claim of a contact the client saw
    // reaches the server about one latency and one send period after the server sees it, or
    // that much before.
    float ContactWindow() const;

    // The server saw the car in another car's slipstream at time (s of the engine's clock).
    void SawSlipstream(float time) { _lastSlipstreamTime = time; }
    // A claimed slipstream counts only within two trusted latencies and two send periods of the
    // last time the server saw one.
    void DropStaleSlipstream(UserInput& input, float time) const;

    // The latency a batch of inputs shows (the server's clock less the batch's first stamp).
    // The first sample only starts the history. A sample of 10 µs or less, or beyond
    // MaxTimeStampSkew, says nothing of the link (such a stamp is dropped as far from the
    // clock) and is not taken.
    void AddLatencySample(float latency);
    // The mean of the last LatencySampleCount samples taken; 0 before any. It travels in every
    // state of the car that the clients read.
    float LatencyMean() const { return _latencyMean; }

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
    int _droppedInputs = 0;
    float _lastSlipstreamTime = 0.0f;
    bool _hasContact = false;
    float _lastContactTime = 0.0f;
    CollisionResolution _allowance;
    bool _latencyHistoryStarted = false;
    CircularList<float> _latencySamples{LatencySampleCount};
    float _latencyMean = 0.0f;
};

}  // namespace torvane
