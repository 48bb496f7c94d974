#include "views/tutorial/TutorialBlockerController.h"

#include "platform/ui/RectTransform.h"

namespace torvane::views {

namespace {

// Runs a copy: the callback may close the pop-up and so free the controller that holds it.
void Call(const std::function<void()>& callback) {
    if (!callback) return;
    const std::function<void()> copy = callback;
    copy();
}

}  // namespace

void TutorialBlockerController::Setup(IScreenContext*, platform::ui::RectTransform* highlightObject, std::function<void()> onPressed,
                                      std::function<void()> onMessagesFinished, std::vector<std::string> messages) {
    OnPressed = std::move(onPressed);
    OnMessagesFinished = std::move(onMessagesFinished);
    const int count = static_cast<int>(messages.size());
    if (auto* blocker = view()) blocker->Setup(TutorialBlockerModel{highlightObject, std::move(messages)});
    if (count > 0) {
        _messageCount = count;
    } else {
        Call(OnMessagesFinished);
    }
}

void TutorialBlockerController::ResgisterViewEvents() {
    Listen(view()->OnPressed, [this] { Call(OnPressed); });
    Listen(view()->OnTipContinue, [this] { OnTipContinue(); });
}

void TutorialBlockerController::OnTipContinue() {
    // Nothing is left to count once the block phase has begun.
    if (_messageCount <= 0) return;
    --_messageCount;
    if (_messageCount > 0) {
        view()->ShowNextMessage(_messageCount);
        return;
    }
    view()->ShowBlocker();
    Call(OnMessagesFinished);
}

}  // namespace torvane::views
