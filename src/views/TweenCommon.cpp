/*
 * Makes a component's library tween on first request, passes its completion on to OnCompleted, and
 * applies the settings that every tween kind shares.
 */
#include "views/TweenCommon.h"

#include "platform/engine/core/Ref.h"

namespace torvane::views {

const std::shared_ptr<platform::tween::Tween>& TweenCommon::Tween() {
    if (!_made) {
        // Set before CreateTween, so a null result is cached too and creation is not tried again.
        _made = true;
        _tween = CreateTween();
        if (_tween) {
            platform::engine::Ref<TweenCommon> self(this);
            _tween->OnComplete().Subscribe([self] {
                if (auto* owner = self.Get()) owner->OnCompleted.Invoke();
            });
        }
    }
    return _tween;
}

void TweenCommon::SetTweenParams(platform::tween::Tween& tween, const BasicTweenInfo& info) {
    if (info.easeType != platform::tween::Ease::Unset) {
        tween.SetEase(info.easeType);
    } else {
        tween.SetEase(info.animationCurve);
    }
    tween.SetLoops(info.numberOfLoops, info.loopType).SetAutoKill(false).SetDelay(info.startDelay);
}

}  // namespace torvane::views
