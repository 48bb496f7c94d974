/*
 * Implements the scalar helpers that need more than one expression. The angle functions reduce to
 * their linear counterparts by way of DeltaAngle, which itself rests on Repeat. The integer
 * roundings share one saturating conversion.
 */
#include "platform/engine/math/MathHelpers.h"

#include <climits>

namespace torvane::platform::engine {

namespace {

int ToIntSaturated(float whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    // The bound is 2^31, which a float holds exactly while INT_MAX does not fit. The lower check
    // is strict because -2^31 is itself a valid int.
    if (whole >= 2147483648.0f) {
        return INT_MAX;
    }
    if (whole < -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(whole);
}

}  // namespace

bool MathHelpers::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 near 1000. The Epsilon term keeps
    // it above zero when both values are 0.
    return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float MathHelpers::Min(std::initializer_list<float> values) {
    if (values.size() == 0) {
        return 0.0f;
    }
    float result = *values.begin();
    for (float value : values) {
        result = Min(result, value);
    }
    return result;
}

float MathHelpers::Max(std::initializer_list<float> values) {
    if (values.size() == 0) {
        return 0.0f;
    }
    float result = *values.begin();
    for (float value : values) {
        result = Max(result, value);
    }
    return result;
}

float MathHelpers::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    // A negative maxDelta moves away from target: 5 towards 10 with -1 gives 4.
    return current + Sign(target - current) * maxDelta;
}

float MathHelpers::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    // The result is not wrapped: 350 towards 10 has delta 20, and a step of 30 returns 10, while a
    // step of 15 returns 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float MathHelpers::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float MathHelpers::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Floor makes negative input wrap upwards: Repeat(-1, 3) is -1 + 3 = 2. The clamp absorbs rounding
// error at the ends. The length must be above zero.
float MathHelpers::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float MathHelpers::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // For t = 5 and length 3, Repeat over 6 leaves 5, and 3 - |5 - 3| = 1.
    return length - std::fabs(t - length);
}

float MathHelpers::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float MathHelpers::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // Keeps the division for omega finite when smoothTime is 0.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A polynomial approximation of exp(-x).
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed: a far target is replaced by a nearer one, and
    // originalTarget is kept for the overshoot test.
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never pass the target. Landing on it leaves no velocity; dividing the zero distance by
    // deltaTime instead would turn a paused frame (deltaTime 0) into a NaN velocity.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float MathHelpers::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

float MathHelpers::Round(float f) {
    float below = std::floor(f);
    float fraction = f - below;
    if (fraction < 0.5f) {
        return below;
    }
    if (fraction > 0.5f) {
        return below + 1.0f;
    }
    // An exact half goes to the even neighbour: -2.5 has floor -3, which is odd, so the result is
    // -2.
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int MathHelpers::RoundToInt(float f) { return ToIntSaturated(Round(f)); }

int MathHelpers::CeilToInt(float f) { return ToIntSaturated(std::ceil(f)); }

int MathHelpers::FloorToInt(float f) { return ToIntSaturated(std::floor(f)); }

}  // namespace torvane::platform::engine
