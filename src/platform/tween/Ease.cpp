/*
 * Maps normalised time to eased progress through one switch over the kinds. Evaluate clamps the
 * time first, so the helpers and the formulas in the switch work within 0..1. Short curves are
 * written in place, while bounce, elastic and flash go to helpers. In-out forms are mostly two
 * half-height curves that meet at 0.5 in the middle. The functions keep no state.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvane::platform::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four arcs of one parabola, each shifted to its own centre and raised. As d * d equals n, the
// first arc reaches exactly 1 at t = 1 / 2.75, about 0.364.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // The arc is half a unit of 1 / d wide on either side of its centre, which adds 0.25 to
        // the 0.75 floor, so it starts and ends at 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InElastic(float t, float period) {
    // The ends are pinned because the formula misses one of them: with a period of 0.3 it gives
    // about -0.0005 at t = 0.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // A quarter-period shift puts the sine at its peak at t = 1, so the curve lands on 1. The
    // period is a divisor and must not be zero.
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / period);
}

float OutElastic(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

float InOutElastic(float t, float period) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // The in-out form stretches the period by half, as Penner's does.
    const float p = period * 1.5f;
    const float s = p / 4.0f;
    // u runs from -1 to 1, and both halves give 0.5 where it crosses zero.
    const float u = 2.0f * t - 1.0f;
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p) + 1.0f;
}

float FlashStroke(Ease ease, float f) {
    switch (ease) {
        case Ease::InFlash: return f * f;
        case Ease::OutFlash: return f * (2.0f - f);
        case Ease::InOutFlash: return f < 0.5f ? 2.0f * f * f : -1.0f + (4.0f - 2.0f * f) * f;
        // Plain Flash lands here and keeps its strokes straight.
        default: return f;
    }
}

float FlashForm(Ease ease, float t, float overshoot) {
    // The default overshoot of 1.70158 rounds to 2 strokes, so a flash without parameters returns
    // to the start.
    const int strokes = std::max(1, static_cast<int>(std::lround(overshoot)));
    if (t >= 1.0f) return strokes % 2 == 1 ? 1.0f : 0.0f;
    const float position = t * static_cast<float>(strokes);
    const int stroke = static_cast<int>(position);
    const float shaped = FlashStroke(ease, position - static_cast<float>(stroke));
    // Odd strokes run back. With 2 strokes and t = 0.9 the position is 1.8, so plain Flash answers
    // 1 - 0.8 = 0.2.
    return stroke % 2 == 0 ? shaped : 1.0f - shaped;
}

}  // namespace

float Evaluate(Ease ease, float t, const EaseParameters& parameters) {
    // Besides holding the end values outside the range, this keeps the square roots of the
    // circular forms from negative arguments.
    t = std::clamp(t, 0.0f, 1.0f);
    const float s = parameters.overshoot;
    switch (ease) {
        case Ease::Unset:
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        // The power alone would give 2^-10, about 0.001, at the start, so zero is answered
        // directly; OutExpo does the same at its end.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: {
            if (t <= 0.0f || t >= 1.0f) return t;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        }
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic: return InElastic(t, parameters.period);
        case Ease::OutElastic: return OutElastic(t, parameters.period);
        case Ease::InOutElastic: return InOutElastic(t, parameters.period);
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot as well. The
            // larger factor makes up for it: 1.70158 becomes about 2.595, and the dip stays near
            // 10 %.
            const float k = s * 1.525f;
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((k + 1.0f) * u - k));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((k + 1.0f) * v + k) + 2.0f);
        }
        // The in form is the out form turned around in both time and value; the in-out form joins
        // the two at half size.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash: return FlashForm(ease, t, s);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

}  // namespace torvane::platform::tween
