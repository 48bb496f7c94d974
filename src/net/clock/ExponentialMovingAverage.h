#pragma once

namespace torvane {

// A running mean with a running variance over a window of about n samples (alpha = 2 / (n + 1)).
class ExponentialMovingAverage {
public:
    explicit ExponentialMovingAverage(int n) : _alpha(2.0f / (static_cast<float>(n) + 1.0f)) {}

    void Add(float x) {
        if (!_initialized) {
            _value = x;
            _initialized = true;
            return;
        }
        const float d = x - _value;
        _value += _alpha * d;
        _var = (1.0f - _alpha) * (_var + _alpha * d * d);
    }

    float Value() const { return _value; }
    float Var() const { return _var; }
    bool Initialized() const { return _initialized; }

private:
    float _alpha;
    bool _initialized = false;
    float _value = 0.0f;
    float _var = 0.0f;
};

}  // namespace torvane
