#pragma once

#include <memory>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace torvane::views {

// The base of the tween components put on UI elements: each animates one value of its element
// as soon as the element is enabled. The library tween is made on first use and then reused;
// it is bound to the element, so it never touches it once it is gone.
class TweenCommon : public platform::engine::Behaviour {
public:
    struct BasicTweenInfo {
        float duration = 1.0f;
        float startDelay = 0.0f;
        // The easing when easeType is Unset.
        platform::engine::AnimationCurve animationCurve;
        platform::tween::Ease easeType = platform::tween::Ease::Unset;
        platform::tween::LoopType loopType = platform::tween::LoopType::Restart;
        // Passes, -1 for ever.
        int numberOfLoops = 1;
    };

    // Made and cached on first access; null when the element has nothing to animate.
    const std::shared_ptr<platform::tween::Tween>& Tween();

    static void SetTweenParams(platform::tween::Tween& tween, const BasicTweenInfo& info);

    // Raised each time the tween completes.
    platform::engine::Event<> OnCompleted;

protected:
    virtual std::shared_ptr<platform::tween::Tween> CreateTween() = 0;
    // Writes the start value and plays the tween. A completed tween stays completed.
    virtual void Play() = 0;
    void OnEnable() override { Play(); }

private:
    std::shared_ptr<platform::tween::Tween> _tween;
    bool _made = false;
};

}  // namespace torvane::views
