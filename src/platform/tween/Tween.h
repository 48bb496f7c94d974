#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace torvane::platform::tween {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

// One value animation: over `duration` seconds of scaled frame time, after an optional delay,
// it hands an eased progress to its setter (0 at the start value, 1 at the end). Made by
// Tweens (Tweens.h), which advances every live tween once a frame.
//
// Playback: a new tween plays forward at once. Play resumes in the current direction;
// PlayForward and PlayBackwards turn it. Reaching the end completes it (OnComplete, then
// the tween is killed unless auto-kill is off); playing backwards to the start rewinds it
// (OnRewind) and pauses. A completed tween stays completed until rewound or restarted.
//
// Loops: `loops` passes (-1 for ever). Restart starts each pass from the start value, Yoyo
// runs every second pass backwards, Incremental adds the change of one pass to each next one.
//
// A tween bound to a target (SetTarget) is killed the first time it finds that target gone,
// before it writes anything: it never touches a destroyed object.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Apply = std::function<void(float progress)>;

    Tween(float duration, Apply apply);

    // Setters answer the tween so that they can be chained at creation.
    Tween& SetEase(Ease ease, EaseParameters parameters = {});
    // Followed, over normalised time, when the ease is Unset.
    Tween& SetEase(engine::AnimationCurve curve);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTarget(engine::Ref<engine::Object> target);
    // Runs once, right before the first value is written (typed tweens read their start here).
    Tween& OnStart(std::function<void()> onStart);

    void Play();
    void PlayForward();
    void PlayBackwards();
    void Pause();
    // Back to the start value, paused, with the delay to run again.
    void Rewind();
    // Rewind, then play forward.
    void Restart();
    // Jumps to the end (of the last pass) and completes.
    void Complete();
    // Stops it for good; with `complete` it first jumps to the end and completes.
    void Kill(bool complete = false);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return playing_ && !killed_; }
    bool IsComplete() const { return complete_; }
    bool IsBackwards() const { return backwards_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    Ease ease() const { return ease_; }
    // Seconds into the passes (the delay not counted), 0..duration x loops.
    float elapsed() const { return elapsed_; }
    int CompletedLoops() const;
    // The bound target while it lives, else null.
    const engine::Object* target() const { return target_.Get(); }

    engine::Event<>& OnComplete() { return onComplete_; }
    engine::Event<>& OnRewind() { return onRewind_; }

    // Awaitable in an engine routine: goes on once the tween has completed or been killed.
    engine::WaitUntil WaitForCompletion() const;
    // Goes on once the tween stands rewound at its start, or has been killed.
    engine::WaitUntil WaitForRewind() const;

    // Advances by one frame's scaled time; Tweens calls it.
    void Advance(float deltaTime);

private:
    float FullDuration() const;
    bool TargetGone() const;
    void WriteAt(float elapsed);
    void Finish();

    float duration_;
    Apply apply_;
    std::function<void()> onStart_;
    Ease ease_ = Ease::OutQuad;
    EaseParameters easeParameters_;
    std::optional<engine::AnimationCurve> curve_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float delay_ = 0.0f;
    float delayLeft_ = 0.0f;
    bool autoKill_ = true;
    bool hasTarget_ = false;
    engine::Ref<engine::Object> target_;

    float elapsed_ = 0.0f;
    bool started_ = false;
    bool playing_ = true;
    bool backwards_ = false;
    bool complete_ = false;
    bool killed_ = false;
    engine::Event<> onComplete_;
    engine::Event<> onRewind_;
};

}  // namespace torvane::platform::tween
