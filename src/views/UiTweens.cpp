/*
 * Turns a tween's progress into alpha, anchored position, rotation or scale. Enabling a component
 * runs its Play, which writes the start value at once and then asks Tween for the cached library
 * tween; the first request lands in CreateTween. CreateTween copies the settings it needs, so
 * changing tweenInfo afterwards affects only the start value that Play writes.
 */
#include "views/UiTweens.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace torvane::views {

using platform::engine::Object;
using platform::engine::Quaternion;
using platform::engine::Ref;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::tween::Tweens;

namespace {

// The progress is not clamped: Lerp(0, 10, 1.1) gives 11.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The library tween over a progress, bound to the component's object, paused until Play.
std::shared_ptr<platform::tween::Tween> Made(TweenCommon& owner, const TweenCommon::BasicTweenInfo& info,
                                             platform::tween::Tween::Apply apply) {
    auto tween = Tweens::Custom(info.duration, std::move(apply));
    // The position, rotation and scale closures hold raw pointers, so they depend on this binding
    // to the entity.
    tween->SetTarget(Ref<Object>(owner.entity()));
    TweenCommon::SetTweenParams(*tween, info);
    return tween;
}

void PlayOnce(const std::shared_ptr<platform::tween::Tween>& tween) {
    // The tween is null when CreateTween found nothing to animate.
    if (tween && !tween->IsComplete()) tween->Play();
}

}  // namespace

void TweenAlpha::OnEnable() {
    _targetGraphic = entity()->GetComponent<platform::ui::Graphic>();
    _targetCanvasGroup = entity()->GetComponent<platform::ui::CanvasGroup>();
    // Comes last because the base calls Play, which needs both targets already looked up.
    TweenCommon::OnEnable();
}

std::shared_ptr<platform::tween::Tween> TweenAlpha::CreateTween() {
    const float from = tweenInfo.startAlpha;
    const float to = tweenInfo.endAlpha;
    if (_targetGraphic) {
        Ref<platform::ui::Graphic> graphic(_targetGraphic);
        return Made(*this, tweenInfo, [graphic, from, to](float progress) {
            if (auto* target = graphic.Get()) {
                // The colour is read afresh on each step, so a change of red, green or blue made
                // during the fade is kept.
                auto color = target->color();
                color.a = Lerp(from, to, progress);
                target->SetColor(color);
            }
        });
    }
    if (_targetCanvasGroup) {
        Ref<platform::ui::CanvasGroup> group(_targetCanvasGroup);
        return Made(*this, tweenInfo, [group, from, to](float progress) {
            if (auto* target = group.Get()) target->SetAlpha(Lerp(from, to, progress));
        });
    }
    return nullptr;
}

void TweenAlpha::Play() {
    if (_targetGraphic) {
        auto color = _targetGraphic->color();
        color.a = tweenInfo.startAlpha;
        _targetGraphic->SetColor(color);
    } else if (_targetCanvasGroup) {
        _targetCanvasGroup->SetAlpha(tweenInfo.startAlpha);
    } else {
        // Leaving before Tween is called avoids caching a null tween, so a graphic found at a
        // later enable can still fade.
        return;
    }
    PlayOnce(Tween());
}

std::shared_ptr<platform::tween::Tween> TweenPosition::CreateTween() {
    auto* rect = &platform::ui::RectTransform::Of(*entity());
    const Vector2 from{tweenInfo.start.x, tweenInfo.start.y};
    const Vector2 to{tweenInfo.end.x, tweenInfo.end.y};
    return Made(*this, tweenInfo, [rect, from, to](float progress) {
        rect->SetAnchoredPosition({Lerp(from.x, to.x, progress), Lerp(from.y, to.y, progress)});
    });
}

void TweenPosition::Play() {
    platform::ui::RectTransform::Of(*entity()).SetAnchoredPosition({tweenInfo.start.x, tweenInfo.start.y});
    PlayOnce(Tween());
}

std::shared_ptr<platform::tween::Tween> TweenRotation::CreateTween() {
    auto* transform = entity()->transform();
    const Vector3 by = tweenInfo.end;
    // Shared by two closures: OnStart below overwrites it and the progress closure reads it. Until
    // then it holds the rotation at creation.
    auto base = std::make_shared<Quaternion>(transform->localRotation());
    // The turn is scaled, not the final rotation: with end (0, 0, 90), a progress of 0.5 gives the
    // base turned by 45 degrees about z.
    auto tween = Made(*this, tweenInfo,
                      [transform, by, base](float progress) { transform->SetLocalRotation(*base * Quaternion::Euler(by * progress)); });
    tween->OnStart([transform, base] { *base = transform->localRotation(); });
    return tween;
}

void TweenRotation::Play() {
    // Written before Tween is asked for, so the local rotation captured as the base already
    // includes this world rotation.
    entity()->transform()->SetRotation(Quaternion::Euler(tweenInfo.start));
    PlayOnce(Tween());
}

std::shared_ptr<platform::tween::Tween> TweenScale::CreateTween() {
    auto* transform = entity()->transform();
    const Vector3 from = tweenInfo.startScale;
    const Vector3 to = tweenInfo.endScale;
    return Made(*this, tweenInfo, [transform, from, to](float progress) {
        transform->SetLocalScale({Lerp(from.x, to.x, progress), Lerp(from.y, to.y, progress), Lerp(from.z, to.z, progress)});
    });
}

void TweenScale::Play() {
    entity()->transform()->SetLocalScale(tweenInfo.startScale);
    PlayOnce(Tween());
}

}  // namespace torvane::views
