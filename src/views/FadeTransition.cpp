#include "views/FadeTransition.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"

namespace torvane::views {

using platform::engine::Routine;
using platform::engine::Time;

namespace {

// Completes a fade's task however its routine ends: a routine stopped with its object still
// has a navigator waiting on it.
struct CompleteOnExit {
    std::shared_ptr<TaskCompletionSource<void>> done;
    ~CompleteOnExit() { done->TrySetResult(); }
};

}  // namespace

void FadeTransition::SetOverlay(platform::ui::CanvasGroup& overlay) {
    _overlay = &overlay;
    overlay.entity()->SetActive(false);
}

Task<void> FadeTransition::StartTransition(float duration) { return Run(&FadeTransition::FadeOut, duration); }

Task<void> FadeTransition::EndTransition(float duration) { return Run(&FadeTransition::FadeIn, duration); }

Task<void> FadeTransition::Run(Routine (FadeTransition::*fade)(float, std::shared_ptr<TaskCompletionSource<void>>), float duration) {
    auto done = std::make_shared<TaskCompletionSource<void>>();
    // A fade that cannot run (no overlay, the transition's object inactive) is over at once:
    // the change of state it hides must still happen.
    if (!_overlay || !entity()->activeInHierarchy()) return Task<void>::CompletedTask();
    StartRoutine((this->*fade)(duration, done));
    return done->GetTask();
}

Routine FadeTransition::FadeOut(float duration, std::shared_ptr<TaskCompletionSource<void>> done) {
    const CompleteOnExit exit{std::move(done)};
    if (auto* overlay = _overlay.Get()) {
        overlay->entity()->SetActive(true);
        overlay->SetAlpha(0.0f);
    }
    float timer = 0.0f;
    while (timer < duration) {
        co_await platform::engine::NextFrame();
        timer += Time::deltaTime();
        if (auto* overlay = _overlay.Get()) overlay->SetAlpha(timer / duration);
    }
    if (auto* overlay = _overlay.Get()) overlay->SetAlpha(1.0f);
}

Routine FadeTransition::FadeIn(float duration, std::shared_ptr<TaskCompletionSource<void>> done) {
    const CompleteOnExit exit{std::move(done)};
    if (auto* overlay = _overlay.Get()) {
        overlay->entity()->SetActive(true);
        overlay->SetAlpha(1.0f);
    }
    float timer = duration;
    while (timer > 0.0f) {
        co_await platform::engine::NextFrame();
        timer -= Time::deltaTime();
        if (auto* overlay = _overlay.Get()) overlay->SetAlpha(timer / duration);
    }
    if (auto* overlay = _overlay.Get()) {
        overlay->SetAlpha(0.0f);
        overlay->entity()->SetActive(false);
    }
}

}  // namespace torvane::views
