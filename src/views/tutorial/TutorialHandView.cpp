#include "views/tutorial/TutorialHandView.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "views/tutorial/TutorialHandAnimator.h"

namespace torvane::views {

using platform::engine::Vector3;

namespace {

float InverseLerp(float a, float b, float value) { return std::clamp((value - a) / (b - a), 0.0f, 1.0f); }

float Smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float TutorialHandView::GlideSeconds(float distance) { return 1.2f - InverseLerp(5.0f, 0.1f, distance); }

// The middle of the target, whatever its pivot: buttons anchored by an edge are pointed at
// where they are pressed.
Vector3 TutorialHandView::Aim(const platform::ui::RectTransform& target) {
    Vector3 corners[4];
    target.GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

// A target near the bottom of the screen is pointed at from above, the hand turned over.
void TutorialHandView::FaceTarget(const platform::ui::RectTransform& target) {
    auto* parent = transform()->parent();
    const auto* canvas = parent ? parent->entity()->GetComponent<platform::ui::RectTransform>() : nullptr;
    if (!canvas) return;
    const auto screen = canvas->WorldRect();
    const auto shown = target.WorldRect();
    // World y grows upward.
    const bool low = screen.height > 0.0f && shown.y + shown.height * 0.5f < screen.y + screen.height * kTurnOverShare;
    transform()->SetLocalScale({1.0f, low ? -1.0f : 1.0f, 1.0f});
}

void TutorialHandView::OnAttached() {
    _handRect = &instance().Get<platform::ui::RectTransform>("_handRect");
    // Templates hold the UI's own components; the animator is added here.
    auto& animated = instance().Object("_tutorialHandRace");
    auto* animator = animated.GetComponent<TutorialHandAnimator>();
    _tutorialHandRace = animator ? animator : animated.AddComponent<TutorialHandAnimator>();
}

bool TutorialHandView::pressing() const {
    const auto* animator = _tutorialHandRace.Get();
    return animator && animator->GetBool(TutorialHandAnimator::PressDown);
}

void TutorialHandView::GoToPosition(platform::ui::RectTransform* target) {
    // Shown over everything: the hand was made at start-up, before the screens it points into,
    // and a screen shown later stays under it as under the pop-ups.
    SetOverScreens(true);
    Show();
    _gliding = false;
    if (!target) return;
    _target = target;
    _targetPosition = Aim(*target);
    FaceTarget(*target);
    if (auto* animator = _tutorialHandRace.Get()) animator->SetBool(TutorialHandAnimator::PressDown, false);
    _start = _handRect ? _handRect->worldPosition() : platform::ui::RectTransform::Of(*entity()).worldPosition();
    _glideSeconds = GlideSeconds((_targetPosition - _start).Magnitude());
    _timer = 0.0f;
    _gliding = true;
    Step();
}

void TutorialHandView::Update() {
    if (_gliding) Step();
}

void TutorialHandView::Step() {
    if (_timer >= _glideSeconds) {
        _gliding = false;
        if (auto* animator = _tutorialHandRace.Get()) animator->SetBool(TutorialHandAnimator::PressDown, true);
        return;
    }
    _timer += platform::engine::Time::deltaTime();
    if (const auto* target = _target.Get()) _targetPosition = Aim(*target);
    const float fraction = Smoothstep(std::min(_timer / _glideSeconds, 1.0f));
    platform::ui::RectTransform::Of(*entity()).SetWorldPosition(_start + (_targetPosition - _start) * fraction);
}

}  // namespace torvane::views
