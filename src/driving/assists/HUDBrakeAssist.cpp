/*
 * Turns the brake assist's speed cap into a warning strength for the HUD. Apply clears the warning
 * whenever the car is within the cap and raises it at the start of a spell of overspeed, using the
 * time of the last overspeed call to tell a new spell from a continuing one.
 */
#include "driving/assists/HUDBrakeAssist.h"

#include <cmath>

#include "driving/assists/BrakeAssist.h"
#include "driving/assists/IBrakeAttention.h"
#include "driving/assists/IDrivenCar.h"
#include "platform/engine/core/Time.h"
#include "simulation/EngineTypes.h"

namespace torvane {

void HUDBrakeAssist::Awake() {
    if (_car == nullptr) _car = GetComponent<IDrivenCar>();
}

float HUDBrakeAssist::Now() const { return platform::engine::Time::time(); }

void HUDBrakeAssist::Apply(bool lastLap) {
    if (_car == nullptr || _vc == nullptr) return;
    const BrakeAssist::SpeedCap speed = BrakeAssist::GetSpeedCap(*_car, _idealSpeedMultiplier, _data, lastLap, _aheadOfTimeDistance);
    const float v2 = _car->Rb().velocity.SqrMagnitude();
    if (!(speed.cap * speed.cap < v2)) {
        _vc->CallBrakeAttention(-1.0f);
        return;
    }
    const float now = Now();
    // The time is renewed on every overspeed call, so a lasting spell raises one warning, and
    // another needs more than a second without overspeed.
    if (now - _lastActivationTime > _coolDownTime) {
        const float radius = _car->IdealTrack().GetCurveAheadRadius();
        _vc->CallBrakeAttention(Intensity(std::sqrt(v2), _car->IdealSpeed(radius) * _idealSpeedMultiplier));
    }
    _lastActivationTime = now;
}

void HUDBrakeAssist::Reset() {
    if (_vc != nullptr) _vc->CallBrakeAttention(-1.0f);
}

bool HUDBrakeAssist::CanShow() const { return Now() - _lastActivationTime > _coolDownTime; }

float HUDBrakeAssist::Intensity(float speed, float curveSpeed) {
    // A curve that allows no speed at all is as urgent as it gets.
    if (!(curveSpeed > 0.0f)) return speed > 0.0f ? 1.0f : 0.0f;
    // At 1.2 times the curve speed this gives (1.2 - 1) / 0.4 = 0.5.
    return (MathHelpers::Clamp(speed / curveSpeed, 1.0f, 1.4f) - 1.0f) / 0.4f;
}

}  // namespace torvane
