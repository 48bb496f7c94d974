#pragma once

#include <string_view>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::views {

class TutorialHandAnimator;

struct TutorialHandModel {};

// The hand's template: "_handRect" is the hand's rectangle and "_tutorialHandRace" the object
// its animator runs on. Presenting leaves it hidden; only GoToPosition shows it.
//
// A glide runs once per frame: its time is 1.2 s for a target 5 units away or more, falling
// linearly to 0.2 s at 0.1 units or less, on a smoothstep curve, towards the middle of the
// target in that frame. At the end the hand presses. A target that goes away mid-glide leaves
// the hand gliding to where it last was. A target in the bottom fifth of the screen is pointed
// at from above.
class TutorialHandView final : public AView<TutorialHandModel> {
public:
    static constexpr std::string_view kClassName = "TutorialHandView";

    void Setup(const TutorialHandModel&) override {}
    void Present(bool) override { Hide(); }
    void Dismiss() override { Hide(); }

    void GoToPosition(platform::ui::RectTransform* target);
    void StopGlide() { _gliding = false; }
    bool gliding() const { return _gliding; }
    bool pressing() const;

    // 1.2 - InverseLerp(5, 0.1, distance).
    static float GlideSeconds(float distance);
    // The share of the screen, from its bottom edge, where the hand is turned over.
    static constexpr float kTurnOverShare = 0.2f;

protected:
    void OnAttached() override;
    void Update() override;

private:
    void Step();
    static platform::engine::Vector3 Aim(const platform::ui::RectTransform& target);
    void FaceTarget(const platform::ui::RectTransform& target);

    platform::engine::Ref<platform::ui::RectTransform> _handRect;
    platform::engine::Ref<TutorialHandAnimator> _tutorialHandRace;
    platform::engine::Ref<platform::ui::RectTransform> _target;
    platform::engine::Vector3 _targetPosition;
    platform::engine::Vector3 _start;
    float _glideSeconds = 0.0f;
    float _timer = 0.0f;
    bool _gliding = false;
};

}  // namespace torvane::views
