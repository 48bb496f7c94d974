/*
 * Runs one value animation: Advance moves the elapsed time, and WriteAt turns it into a loop pass,
 * an eased progress and a call to the apply function. Finish writes the end state, tells the
 * listeners and kills the tween if it is set to. Callbacks can kill the tween while it is being
 * updated, so the callers check for that after writing. A killed tween ignores further playback
 * calls.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvane::platform::tween {

// A negative, infinite or NaN duration becomes 0, which the rest of the code handles as a case of
// its own.
Tween::Tween(float duration, Apply apply)
    : _duration(std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f), _apply(std::move(apply)) {}

Tween& Tween::SetEase(Ease ease, EaseParameters parameters) {
    _ease = ease;
    _easeParameters = parameters;
    return *this;
}

Tween& Tween::SetEase(engine::AnimationCurve curve) {
    _ease = Ease::Unset;
    _curve = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and is stored as -1; 0 becomes one loop.
    _loops = loops < 0 ? -1 : std::max(loops, 1);
    _loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    // Once started, a new delay only counts from the next rewind.
    if (!_started) _delayLeft = _delay;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    _autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(engine::Ref<engine::Object> target) {
    _hasTarget = true;
    _target = std::move(target);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> onStart) {
    _onStart = std::move(onStart);
    return *this;
}

float Tween::FullDuration() const { return _loops < 0 ? std::numeric_limits<float>::infinity() : _duration * static_cast<float>(_loops); }

int Tween::CompletedLoops() const {
    if (_complete) return _loops;
    if (_duration <= 0.0f) return 0;
    return static_cast<int>(_elapsed / _duration);
}

bool Tween::TargetGone() const { return _hasTarget && !_target; }

void Tween::WriteAt(float elapsed) {
    if (TargetGone()) {
        Kill();
        return;
    }
    if (!_started) {
        // Set before the callback, so a write made from inside it does not announce the start
        // again.
        _started = true;
        if (_onStart) _onStart();
    }
    int pass = 0;
    float t = 0.0f;
    if (_duration <= 0.0f) {
        // A tween of no length sits at its start or at its end.
        const bool atEnd = _complete;
        pass = atEnd ? std::max(_loops, 1) - 1 : 0;
        t = atEnd ? 1.0f : 0.0f;
    } else {
        pass = static_cast<int>(elapsed / _duration);
        // At the very end the division gives one pass too many: 3 loops of 2 s at 6 s give pass 3,
        // capped to 2, so t is (6 - 4) / 2 = 1 rather than 0.
        if (_loops > 0 && pass >= _loops) pass = _loops - 1;
        t = std::clamp((elapsed - static_cast<float>(pass) * _duration) / _duration, 0.0f, 1.0f);
    }
    // Odd passes run back, so a yoyo with an even number of loops ends on its start value.
    const bool mirrored = _loopType == LoopType::Yoyo && pass % 2 == 1;
    const float time = mirrored ? 1.0f - t : t;
    float progress = _ease == Ease::Unset && _curve ? _curve->Evaluate(time) : Evaluate(_ease, time, _easeParameters);
    // Each finished pass adds a whole step: halfway through the third pass, linear progress is
    // 2.5.
    if (_loopType == LoopType::Incremental) progress += static_cast<float>(pass);
    if (_apply) _apply(progress);
}

void Tween::Advance(float deltaTime) {
    if (_killed || !_playing) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    if (!_backwards && _delayLeft > 0.0f) {
        _delayLeft -= deltaTime;
        if (_delayLeft > 0.0f) return;
        // The time beyond the delay is carried into the tween: 0.1 s left and a 0.3 s step move it
        // by 0.2 s. Playing backwards skips the delay.
        deltaTime = -_delayLeft;
        _delayLeft = 0.0f;
    }
    if (_backwards) {
        _elapsed = std::max(_elapsed - deltaTime, 0.0f);
        WriteAt(_elapsed);
        if (_killed) return;
        if (_elapsed <= 0.0f) {
            _playing = false;
            _onRewind.Invoke();
        }
        return;
    }
    const float full = FullDuration();
    _elapsed = std::min(_elapsed + deltaTime, full);
    if (_elapsed >= full) {
        Finish();
        return;
    }
    WriteAt(_elapsed);
}

void Tween::Finish() {
    _elapsed = FullDuration();
    // Must precede the write, since a tween of no length reads this flag to choose its end.
    _complete = true;
    WriteAt(_elapsed);
    if (_killed) return;
    _playing = false;
    _onComplete.Invoke();
    // Comes after the listeners, so they still see a live tween.
    if (_autoKill) Kill();
}

void Tween::Play() {
    if (_killed || _complete) return;
    if (_backwards && _elapsed <= 0.0f) return;
    _playing = true;
}

void Tween::PlayForward() {
    if (_killed || _complete) return;
    _backwards = false;
    _playing = true;
}

void Tween::PlayBackwards() {
    if (_killed) return;
    if (_complete) {
        _complete = false;
        // An endless tween has no end to come back from.
        if (_loops < 0) _elapsed = _duration;
    }
    _backwards = true;
    _playing = _elapsed > 0.0f;
}

void Tween::Pause() { _playing = false; }

void Tween::Rewind() {
    if (_killed) return;
    // Taken before the fields are reset, as it decides whether the listeners hear of a rewind.
    const bool moved = _elapsed > 0.0f || _complete;
    _elapsed = 0.0f;
    _complete = false;
    _playing = false;
    _backwards = false;
    _delayLeft = _delay;
    // A tween that has neither started nor moved writes nothing, so rewinding it does not fire the
    // start callback.
    if (_started || moved) WriteAt(0.0f);
    if (!_killed && moved) _onRewind.Invoke();
}

void Tween::Restart() {
    if (_killed) return;
    Rewind();
    if (_killed) return;
    _playing = true;
}

void Tween::Complete() {
    if (_killed || _complete || _loops < 0) return;
    _backwards = false;
    Finish();
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete && !_complete && _loops >= 0 && !TargetGone()) {
        _backwards = false;
        // Forces Finish to end in a kill, whatever the tween was set to.
        _autoKill = true;
        Finish();
        return;
    }
    _killed = true;
    _playing = false;
}

engine::WaitUntil Tween::WaitForCompletion() const {
    // The wait does not keep the tween alive, and it ends once the tween is destroyed. A tween not
    // held by a shared pointer gives an empty reference, so the wait ends at once.
    std::weak_ptr<const Tween> self = weak_from_this();
    return engine::WaitUntil([self] {
        const auto tween = self.lock();
        return !tween || tween->_killed || tween->_complete;
    });
}

engine::WaitUntil Tween::WaitForRewind() const {
    std::weak_ptr<const Tween> self = weak_from_this();
    return engine::WaitUntil([self] {
        const auto tween = self.lock();
        // A tween still in its delay is playing and so does not count as rewound, though its
        // elapsed time is 0.
        return !tween || tween->_killed || (tween->_elapsed <= 0.0f && !tween->_playing);
    });
}

}  // namespace torvane::platform::tween
