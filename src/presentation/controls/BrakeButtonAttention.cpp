/*
 * Runs a looping scale pulse and a one-time text tint, both governed by one pulsing flag.
 * CallAttention sets the flag, Update animates while it is set, and Reset restores the colour and
 * scale.
 */
#include "presentation/controls/BrakeButtonAttention.h"

#include <cmath>
#include <numbers>

#include "platform/engine/core/Time.h"
#include "platform/ui/Text.h"

namespace torvane {

using platform::engine::Vector3;

void BrakeButtonAttention::Bind() {
    // Bind must come before the first pulse, or the warning tint would be remembered as the
    // original colour.
    if (_text != nullptr) _textOriginalColor = _text->color();
}

void BrakeButtonAttention::CallAttention(float intensity) {
    if (intensity < 0.0f) {
        Reset();
        return;
    }
    if (_pulsing) return;
    if (_text != nullptr) _text->SetColor(_gradient.Evaluate(intensity));
    _pulsing = true;
    _pulseTime = 0.0f;
}

void BrakeButtonAttention::Reset() {
    if (!_pulsing) return;
    if (_text != nullptr) _text->SetColor(_textOriginalColor);
    _pulsing = false;
    if (_content != nullptr) _content->SetLocalScale(Vector3::One());
}

void BrakeButtonAttention::Update() {
    if (!_pulsing || _content == nullptr || !(_duration > 0.0f)) return;
    _pulseTime = std::fmod(_pulseTime + platform::engine::Time::deltaTime(), _duration);
    // One punch out and back, its swings (vibrato) damped by the elasticity.
    const float t = _pulseTime / _duration;
    const float swings = static_cast<float>(_vibrato + 1);
    const float damping = std::exp(-t * _elasticity * 0.1f);
    // The punch is zero at both ends, so the loop has no jump. With the defaults, t = 0.5 gives 1
    // * 0.5 * 0.607, about 0.30, and a scale near 1.015.
    const float amount = std::sin(std::numbers::pi_v<float> * swings * t) * (1.0f - t) * damping;
    _content->SetLocalScale(Vector3::One() + _punch * amount);
}

}  // namespace torvane
