#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class CanvasGroup;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::views {

struct ShortLivedMessageViewModel {
    // Already localised by the caller.
    std::string Message;
};

// A one-line notice that fades in, holds, fades out and then destroys its own object. Its
// animation runs on the view's canvas group and ends by calling OnFadeOut; a view destroyed
// from outside before that never gets there.
class ShortLivedMessageView final : public AView<ShortLivedMessageViewModel> {
public:
    static constexpr std::string_view kClassName = "ShortLivedMessageView";
    static constexpr float kFadeInSeconds = 0.25f;
    static constexpr float kHoldSeconds = 1.5f;
    static constexpr float kFadeOutSeconds = 0.5f;

    void Setup(const ShortLivedMessageViewModel& model) override;
    // Activates the view and starts its animation.
    void Present(bool wasOnScreen) override;
    void Dismiss() override { Hide(); }

    // The end of the fade-out: raises Dismissed, then destroys the view.
    void OnFadeOut();
    void DestroyView();

    platform::engine::Event<> Dismissed;

protected:
    void OnAttached() override;

private:
    platform::ui::Text* _textMessage = nullptr;
    platform::ui::CanvasGroup* _group = nullptr;
};

}  // namespace torvane::views
