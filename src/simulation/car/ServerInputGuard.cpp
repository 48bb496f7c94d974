/*
 * Decides how much of a client's input the server applies. DropReason rejects an input outright by
 * its values, its stamp and then its pace, in that order, so that an input refused for the first
 * two uses up no step credit. For the rest, BoundCollisionOffsets trims the claimed offsets
 * against an allowance that AllowCollisionResponse fills from the server's contacts and
 * SpendCollisionAllowance uses up. The contact and slipstream windows both widen with
 * TrustedLatency, which prefers a measured latency to the mean AddLatencySample keeps.
 */
#include "simulation/car/ServerInputGuard.h"

#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

// The part of an offset that leaves the sum of current and offset within the larger of the
// limit and the current magnitude.
Vector3 LimitEffect(Vector3 current, Vector3 offset, float limit) {
    // With a limit of 50, a car already at 60 gets a bound of 60: an offset may turn or slow it
    // but not take it past 60.
    const float bound = std::max(limit, current.Magnitude());
    const Vector3 result = current + offset;
    if (result.Magnitude() <= bound) return offset;
    // What comes back is the difference that reaches the clamped sum, so it can point elsewhere
    // than the claim. At 45 with a limit of 50, an offset of 10 straight ahead becomes 5.
    return Vector3::ClampMagnitude(result, bound) - current;
}

// The part of the claim along the allowance, at most as long as it, taken from the allowance.
Vector3 TakeFrom(Vector3& allowance, Vector3 claim) {
    const float room = allowance.Magnitude();
    // Keeps the division below away from a zero length, and refuses a length that is not a number
    // too.
    if (!(room > 0.0f)) return Vector3::Zero();
    const Vector3 direction = allowance / room;
    // A claim pointing against the allowance has a negative projection and gets nothing. An
    // allowance of (3, 0, 0) and a claim of (2, 5, 0) give (2, 0, 0) and leave (1, 0, 0).
    const float along = std::clamp(Vector3::Dot(claim, direction), 0.0f, room);
    const Vector3 taken = direction * along;
    // A fully used allowance becomes exactly zero; a rounding remainder would otherwise give the
    // next claim a meaningless direction.
    allowance = along < room ? allowance - taken : Vector3::Zero();
    return taken;
}

}  // namespace

const char* ServerInputGuard::DropReason(const UserInput& input, float now, float fixedTime, float fixedDeltaTime) {
    if (!input.IsFinite()) return "it holds a value that is not a finite number";
    if (!NearServerClock(input.TimeStamp, now)) return "its time stamp is far from the server's clock";
    if (!TakeStep(fixedTime, fixedDeltaTime)) return "the client is ahead of the server's clock";
    return nullptr;
}

// The count is tested before it goes up, so drops 1, 101 and 201 return true.
bool ServerInputGuard::CountDrop() { return _droppedInputs++ % 100 == 0; }

bool ServerInputGuard::TakeStep(float fixedTime, float fixedDeltaTime) {
    // Rounds to the nearest tick, since a float time may fall just short of a whole number of
    // steps.
    const std::int64_t tick = std::llround(static_cast<double>(fixedTime) / static_cast<double>(fixedDeltaTime));
    if (!_started) {
        _started = true;
        _lastTick = tick;
        // The first input starts with the full slack: 40 inputs pass within one tick and the next
        // is refused until the tick advances.
        _credit = StepSlack;
    }
    if (tick > _lastTick) {
        // Each new server tick earns one step, up to StepSlack, so a silent client cannot save up
        // a longer burst.
        _credit = static_cast<int>(std::min<std::int64_t>(_credit + (tick - _lastTick), StepSlack));
        _lastTick = tick;
    }
    if (_credit <= 0) return false;
    --_credit;
    return true;
}

void ServerInputGuard::BoundOffsets(UserInput& input) {
    input.PositionOffset = Vector3::ClampMagnitude(input.PositionOffset, MaxPositionOffset);
    input.VelocityOffset = Vector3::ClampMagnitude(input.VelocityOffset, MaxVelocityOffset);
    input.AngVelOffset = Vector3::ClampMagnitude(input.AngVelOffset, MaxAngularVelocityOffset);
}

bool ServerInputGuard::NearServerClock(float timeStamp, float now) {
    // Written so that a stamp that is not a number is far too.
    return std::fabs(now - timeStamp) <= MaxTimeStampSkew;
}

void ServerInputGuard::BoundOffsetEffect(UserInput& input, Vector3 velocity, Vector3 angularVelocity, float maxSpeed) {
    input.VelocityOffset = LimitEffect(velocity, input.VelocityOffset, maxSpeed);
    input.AngVelOffset = LimitEffect(angularVelocity, input.AngVelOffset, MaxAngularVelocityOffset);
}

void ServerInputGuard::DropOffsets(UserInput& input) {
    input.PositionOffset = Vector3::Zero();
    input.VelocityOffset = Vector3::Zero();
    input.AngVelOffset = Vector3::Zero();
}

void ServerInputGuard::AllowCollisionResponse(const CollisionResolution& response, float time) {
    if (response.IsEmpty()) return;
    // Must come before _lastContactTime is renewed, or the gap would read as zero. Responses
    // within the window add up; after a longer gap the unspent rest is discarded.
    if (_hasContact && time - _lastContactTime > ContactWindow()) _allowance = CollisionResolution();
    _hasContact = true;
    _lastContactTime = time;
    _allowance.PositionCorrection += response.PositionCorrection;
    _allowance.LinearVelocityChange += response.LinearVelocityChange;
    _allowance.AngularVelocityChange += response.AngularVelocityChange;
}

void ServerInputGuard::SpendCollisionAllowance(UserInput& input, float time) {
    if (!_hasContact || time - _lastContactTime > ContactWindow()) {
        _allowance = CollisionResolution();
        DropOffsets(input);
        return;
    }
    input.PositionOffset = TakeFrom(_allowance.PositionCorrection, input.PositionOffset);
    input.VelocityOffset = TakeFrom(_allowance.LinearVelocityChange, input.VelocityOffset);
    input.AngVelOffset = TakeFrom(_allowance.AngularVelocityChange, input.AngVelOffset);
}

// The per-tick bound comes first so that an oversized claim cannot drain the allowance in one
// input. The speed bound comes last and gives nothing back to the allowance.
void ServerInputGuard::BoundCollisionOffsets(UserInput& input, float time, Vector3 velocity, Vector3 angularVelocity, float maxSpeed) {
    BoundOffsets(input);
    SpendCollisionAllowance(input, time);
    BoundOffsetEffect(input, velocity, angularVelocity, maxSpeed);
}

float ServerInputGuard::ContactWindow() const { return TrustedLatency(_latencyMean) + SendRate; }

void ServerInputGuard::DropStaleSlipstream(UserInput& input, float time) const {
    const float latency = TrustedLatency(_latencyMean);
    // At a latency of 0.2 s a claim lapses once the last sighting is more than 0.6 s old.
    if (time - _lastSlipstreamTime > 2.0f * latency + 2.0f * SendRate && input.SlipStreamingFactor > 0.0f) input.SlipStreamingFactor = 0.0f;
}

void ServerInputGuard::AddLatencySample(float latency) {
    if (!_latencyHistoryStarted) {
        _latencyHistoryStarted = true;
        return;
    }
    // Written so that a sample that is not a number is refused as well; one such value would spoil
    // the mean.
    if (!(latency > 0.00001f && latency <= MaxTimeStampSkew)) return;
    _latencySamples.Add(latency);
    double sum = 0.0;
    for (int i = 0; i < _latencySamples.Length(); ++i) sum += _latencySamples[i];
    _latencyMean = static_cast<float>(sum / _latencySamples.Length());
}

void ServerInputGuard::SetMeasuredLatency(float seconds) {
    // A failed measurement leaves the previous one in force.
    if (!std::isfinite(seconds)) return;
    _hasMeasuredLatency = true;
    _measuredLatency = seconds;
}

float ServerInputGuard::TrustedLatency(float estimate) const {
    const float latency = _hasMeasuredLatency ? _measuredLatency : estimate;
    // An estimate that is not finite falls back to the longest window rather than to none.
    return std::isfinite(latency) ? std::clamp(latency, 0.0f, MaxTrustedLatency) : MaxTrustedLatency;
}

}  // namespace torvane
