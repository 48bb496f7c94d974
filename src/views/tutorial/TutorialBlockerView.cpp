#include "views/tutorial/TutorialBlockerView.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace torvane::views {

using platform::ui::RectTransform;

void TutorialBlockerView::OnAttached() {
    _blockerPanel = &instance().Object("_blockerPanel");
    _highlighter = &instance().Get<RectTransform>("_highlighter");
    _highlighterImage = &instance().Get<platform::ui::Image>("_highlighter");
    _messagePanel = &instance().Object("_messagePanel");
    _messageText = &instance().Get<platform::ui::Text>("_messageText");
    OnClick("_highlighter", [this] { PressHighlight(); });
    OnClick("_continue", [this] { TipContinuePressed(); });
}

void TutorialBlockerView::Setup(const TutorialBlockerModel& model) {
    _messages = model.Messages;
    const bool hasMessages = !_messages.empty();
    if (auto* panel = _blockerPanel.Get()) panel->SetActive(!hasMessages);
    _target = model.HighlightRect;
    if (auto* target = _target.Get(); target && _highlighter) {
        // A target without a picture leaves the highlighter's own.
        if (const auto* picture = target->GetComponent<platform::ui::Image>(); picture && _highlighterImage) {
            _highlighterImage->SetSprite(picture->sprite());
        }
        // The same pivot, so that the same world position puts the copy over the target.
        _highlighter->SetPivot(target->pivot());
        _highlighter->SetWorldPosition(target->worldPosition());
    }
    if (auto* panel = _messagePanel.Get()) panel->SetActive(hasMessages);
    if (hasMessages && _messageText) _messageText->SetText(_messages.front());
}

void TutorialBlockerView::ShowNextMessage(int count) {
    const auto index = static_cast<long>(_messages.size()) - count;
    if (index < 0 || index >= static_cast<long>(_messages.size()) || !_messageText) return;
    _messageText->SetText(_messages[static_cast<std::size_t>(index)]);
}

void TutorialBlockerView::ShowBlocker() {
    if (auto* panel = _messagePanel.Get()) panel->SetActive(false);
    if (auto* panel = _blockerPanel.Get()) panel->SetActive(true);
}

void TutorialBlockerView::Update() { FollowTarget(); }

void TutorialBlockerView::FollowTarget() {
    auto* target = _target.Get();
    auto* highlighter = _highlighter.Get();
    if (!target || !highlighter) return;
    highlighter->SetWorldPosition(target->worldPosition());
    const auto size = target->rect();
    highlighter->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.width);
    highlighter->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.height);
}

}  // namespace torvane::views
