#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace torvane::platform::tween {

Tween::Tween(float duration, Apply apply)
    : duration_(std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f), apply_(std::move(apply)) {}

Tween& Tween::SetEase(Ease ease, EaseParameters parameters) {
    ease_ = ease;
    easeParameters_ = parameters;
    return *this;
}

Tween& Tween::SetEase(engine::AnimationCurve curve) {
    ease_ = Ease::Unset;
    curve_ = std::move(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    if (!started_) delayLeft_ = delay_;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::SetTarget(engine::Ref<engine::Object> target) {
    hasTarget_ = true;
    target_ = std::move(target);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> onStart) {
    onStart_ = std::move(onStart);
    return *this;
}

float Tween::FullDuration() const { return loops_ < 0 ? std::numeric_limits<float>::infinity() : duration_ * static_cast<float>(loops_); }

int Tween::CompletedLoops() const {
    if (complete_) return loops_;
    if (duration_ <= 0.0f) return 0;
    return static_cast<int>(elapsed_ / duration_);
}

bool Tween::TargetGone() const { return hasTarget_ && !target_; }

void Tween::WriteAt(float elapsed) {
    if (TargetGone()) {
        Kill();
        return;
    }
    if (!started_) {
        started_ = true;
        if (onStart_) onStart_();
    }
    int pass = 0;
    float t = 0.0f;
    if (duration_ <= 0.0f) {
        // A tween of no length sits at its start or at its end.
        const bool atEnd = complete_;
        pass = atEnd ? std::max(loops_, 1) - 1 : 0;
        t = atEnd ? 1.0f : 0.0f;
    } else {
        pass = static_cast<int>(elapsed / duration_);
        if (loops_ > 0 && pass >= loops_) pass = loops_ - 1;
        t = std::clamp((elapsed - static_cast<float>(pass) * duration_) / duration_, 0.0f, 1.0f);
    }
    const bool mirrored = loopType_ == LoopType::Yoyo && pass % 2 == 1;
    const float time = mirrored ? 1.0f - t : t;
    float progress = ease_ == Ease::Unset && curve_ ? curve_->Evaluate(time) : Evaluate(ease_, time, easeParameters_);
    if (loopType_ == LoopType::Incremental) progress += static_cast<float>(pass);
    if (apply_) apply_(progress);
}

void Tween::Advance(float deltaTime) {
    if (killed_ || !playing_) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    if (!backwards_ && delayLeft_ > 0.0f) {
        delayLeft_ -= deltaTime;
        if (delayLeft_ > 0.0f) return;
        deltaTime = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    if (backwards_) {
        elapsed_ = std::max(elapsed_ - deltaTime, 0.0f);
        WriteAt(elapsed_);
        if (killed_) return;
        if (elapsed_ <= 0.0f) {
            playing_ = false;
            onRewind_.Invoke();
        }
        return;
    }
    const float full = FullDuration();
    elapsed_ = std::min(elapsed_ + deltaTime, full);
    if (elapsed_ >= full) {
        Finish();
        return;
    }
    WriteAt(elapsed_);
}

void Tween::Finish() {
    elapsed_ = FullDuration();
    complete_ = true;
    WriteAt(elapsed_);
    if (killed_) return;
    playing_ = false;
    onComplete_.Invoke();
    if (autoKill_) Kill();
}

void Tween::Play() {
    if (killed_ || complete_) return;
    if (backwards_ && elapsed_ <= 0.0f) return;
    playing_ = true;
}

void Tween::PlayForward() {
    if (killed_ || complete_) return;
    backwards_ = false;
    playing_ = true;
}

void Tween::PlayBackwards() {
    if (killed_) return;
    if (complete_) {
        complete_ = false;
        // An endless tween has no end to come back from.
        if (loops_ < 0) elapsed_ = duration_;
    }
    backwards_ = true;
    playing_ = elapsed_ > 0.0f;
}

void Tween::Pause() { playing_ = false; }

void Tween::Rewind() {
    if (killed_) return;
    const bool moved = elapsed_ > 0.0f || complete_;
    elapsed_ = 0.0f;
    complete_ = false;
    playing_ = false;
    backwards_ = false;
    delayLeft_ = delay_;
    if (started_ || moved) WriteAt(0.0f);
    if (!killed_ && moved) onRewind_.Invoke();
}

void Tween::Restart() {
    if (killed_) return;
    Rewind();
    if (killed_) return;
    playing_ = true;
}

void Tween::Complete() {
    if (killed_ || complete_ || loops_ < 0) return;
    backwards_ = false;
    Finish();
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_ && loops_ >= 0 && !TargetGone()) {
        backwards_ = false;
        autoKill_ = true;
        Finish();
        return;
    }
    killed_ = true;
    playing_ = false;
}

engine::WaitUntil Tween::WaitForCompletion() const {
    std::weak_ptr<const Tween> self = weak_from_this();
    return engine::WaitUntil([self] {
        const auto tween = self.lock();
        return !tween || tween->killed_ || tween->complete_;
    });
}

engine::WaitUntil Tween::WaitForRewind() const {
    std::weak_ptr<const Tween> self = weak_from_this();
    return engine::WaitUntil([self] {
        const auto tween = self.lock();
        return !tween || tween->killed_ || (tween->elapsed_ <= 0.0f && !tween->playing_);
    });
}

}  // namespace torvane::platform::tween
