/*
 * Shows a text and drives the alpha of a canvas group through a timed fade, after which the view
 * destroys its own entity. OnAttached has to run before Setup and Present, since they use the
 * pointers it fills without testing them. Present starts the tween, whose completion leads to
 * OnFadeOut.
 */
#include "views/ShortLivedMessageView.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace torvane::views {

using platform::engine::Object;
using platform::engine::Ref;

void ShortLivedMessageView::OnAttached() {
    _textMessage = &instance().Get<platform::ui::Text>("_textMessage");
    _group = entity()->GetComponent<platform::ui::CanvasGroup>();
    if (!_group) _group = entity()->AddComponent<platform::ui::CanvasGroup>();
    // A notice never takes a touch meant for the screen under it.
    _group->blocksRaycasts = false;
}

void ShortLivedMessageView::Setup(const ShortLivedMessageViewModel& model) { _textMessage->SetText(model.Message); }

void ShortLivedMessageView::Present(bool) {
    Show();
    _group->SetAlpha(0.0f);
    const float total = kFadeInSeconds + kHoldSeconds + kFadeOutSeconds;
    platform::ui::CanvasGroup* group = _group;
    // Progress is turned back into seconds out of 2.25: at 0.125 s alpha is 0.5, from 0.25 to 1.75
    // s it is 1, and at 2.0 s it is (2.25 - 2.0) / 0.5 = 0.5.
    auto animation = platform::tween::Tweens::Custom(total, [group, total](float progress) {
        const float seconds = progress * total;
        if (seconds < kFadeInSeconds) {
            group->SetAlpha(seconds / kFadeInSeconds);
        } else if (seconds < kFadeInSeconds + kHoldSeconds) {
            group->SetAlpha(1.0f);
        } else {
            group->SetAlpha((total - seconds) / kFadeOutSeconds);
        }
    });
    // Linear easing keeps progress proportional to time, which the seconds worked out above rely
    // on.
    animation->SetEase(platform::tween::Ease::Linear).SetTarget(Ref<Object>(entity()));
    Ref<ShortLivedMessageView> self(this);
    animation->OnComplete().Subscribe([self] {
        if (auto* view = self.Get()) view->OnFadeOut();
    });
}

void ShortLivedMessageView::OnFadeOut() {
    // Raised while the view still exists, so a subscriber runs before the entity is destroyed.
    Dismissed.Invoke();
    DestroyView();
}

void ShortLivedMessageView::DestroyView() {
    if (IsAlive() && entity()) Object::Destroy(entity());
}

}  // namespace torvane::views
