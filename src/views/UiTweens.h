#pragma once

#include "platform/engine/math/Vector3.h"
#include "views/TweenCommon.h"

namespace torvane::platform::ui {
class CanvasGroup;
class Graphic;
}  // namespace torvane::platform::ui

namespace torvane::views {

// Fades the alpha of the element's graphic (red, green and blue kept), or of its canvas group
// when it has no graphic; with neither it does nothing.
class TweenAlpha final : public TweenCommon {
public:
    struct TweenInfo : BasicTweenInfo {
        float startAlpha = 0.0f;
        float endAlpha = 1.0f;
    };
    TweenInfo tweenInfo;

protected:
    std::shared_ptr<platform::tween::Tween> CreateTween() override;
    void Play() override;
    void OnEnable() override;

private:
    platform::ui::Graphic* _targetGraphic = nullptr;
    platform::ui::CanvasGroup* _targetCanvasGroup = nullptr;
};

// Moves the anchored position from start to end (x and y), without snapping.
class TweenPosition final : public TweenCommon {
public:
    struct TweenInfo : BasicTweenInfo {
        platform::engine::Vector3 start;
        platform::engine::Vector3 end;
    };
    TweenInfo tweenInfo;

protected:
    std::shared_ptr<platform::tween::Tween> CreateTween() override;
    void Play() override;
};

// Starts at the world rotation of the Euler angles `start`, then turns by the angles `end`
// about the element's own axes, added to the local rotation it had when the tween began.
class TweenRotation final : public TweenCommon {
public:
    struct TweenInfo : BasicTweenInfo {
        platform::engine::Vector3 start;
        platform::engine::Vector3 end;
    };
    TweenInfo tweenInfo;

protected:
    std::shared_ptr<platform::tween::Tween> CreateTween() override;
    void Play() override;
};

// Scales the local scale from startScale to endScale.
class TweenScale final : public TweenCommon {
public:
    struct TweenInfo : BasicTweenInfo {
        platform::engine::Vector3 startScale = platform::engine::Vector3::One();
        platform::engine::Vector3 endScale = platform::engine::Vector3::One();
    };
    TweenInfo tweenInfo;

protected:
    std::shared_ptr<platform::tween::Tween> CreateTween() override;
    void Play() override;
};

}  // namespace torvane::views
