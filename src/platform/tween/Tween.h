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

    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return _playing && !_killed; }
    bool IsComplete() const { return _complete; }
    bool IsBackwards() const { return _backwards; }
    float duration() const { return _duration; }
    float delay() const { return _delay; }
    int loops() const { return _loops; }
    LoopType loopType() const { return _loopType; }
    Ease ease() const { return _ease; }
    // Seconds into the passes (the delay not counted), 0..duration x loops.
    float elapsed() const { return _elapsed; }
    int CompletedLoops() const;
    // The bound target while it lives, else null.
    const engine::Object* target() const { return _target.Get(); }

    engine::Event<>& OnComplete() { return _onComplete; }
    engine::Event<>& OnRewind() { return _onRewind; }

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

    float _duration;
    Apply _apply;
    std::function<void()> _onStart;
    Ease _ease = Ease::OutQuad;
    EaseParameters _easeParameters;
    std::optional<engine::AnimationCurve> _curve;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    float _delay = 0.0f;
    float _delayLeft = 0.0f;
    bool _autoKill = true;
    bool _hasTarget = false;
    engine::Ref<engine::Object> _target;

    float _elapsed = 0.0f;
    bool _started = false;
    bool _playing = true;
    bool _backwards = false;
    bool _complete = false;
    bool _killed = false;
    engine::Event<> _onComplete;
    engine::Event<> _onRewind;
};

}  // namespace torvane::platform::tween
