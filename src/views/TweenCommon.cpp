#include "views/TweenCommon.h"

#include "platform/engine/core/Ref.h"

namespace torvane::views {

const std::shared_ptr<platform::tween::Tween>& TweenCommon::Tween() {
    if (!made_) {
        made_ = true;
        tween_ = CreateTween();
        if (tween_) {
            platform::engine::Ref<TweenCommon> self(this);
            tween_->OnComplete().Subscribe([self] {
                if (auto* owner = self.Get()) owner->OnCompleted.Invoke();
            });
        }
    }
    return tween_;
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
