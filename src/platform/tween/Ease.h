#pragma once

namespace torvane::platform::tween {

// The easing kinds, in the library's order; Unset means "follow the tween's curve".
enum class Ease {
    Unset = 0,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

struct EaseParameters {
    // Back: how far it overshoots (1.70158 gives 10 %). Flash: the number of flashes.
    float overshoot = 1.70158f;
    // Elastic: the period of the oscillation as a fraction of the duration.
    float period = 0.3f;
};

// Robert Penner's easing equations on normalised time t in 0..1, answering 0 at t = 0 and 1 at
// t = 1 (elastic and back pass beyond on the way). Unset answers t.
//
// The flash forms zig-zag between the start and the end `overshoot` times (rounded, at least
// one): they end on the end value after an odd count and on the start after an even one; In,
// Out and InOut shape each stroke with the quad curves.
float Evaluate(Ease ease, float t, const EaseParameters& parameters = {});

}  // namespace torvane::platform::tween
