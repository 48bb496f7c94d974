/*
 * Shows the tutorial blocker in two phases, tips first and then a darkened screen with a hole over
 * the target. OnAttached finds the template's objects, and Setup chooses the phase to begin with
 * and places the highlighter and the tip box. The continue button only raises an event: the
 * controller counts the tips and calls ShowNextMessage or ShowBlocker in answer. Update keeps the
 * highlighter and the shades on the target in both phases.
 */
#include "views/tutorial/TutorialBlockerView.h"

#include <algorithm>
#include <utility>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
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
    // ShadeAround pairs these with its anchors by index, so the order of the names must match
    // there. A shade that is not found is stored as null to keep the others in their places.
    for (const char* name : {"ShadeBelow", "ShadeAbove", "ShadeLeft", "ShadeRight"}) {
        auto* shade = _blockerPanel->transform()->Find(name);
        _shades.push_back(shade ? shade->entity()->GetComponent<RectTransform>() : nullptr);
    }
    OnClick("_highlighter", [this] { PressHighlight(); });
    OnClick("_continue", [this] { TipContinuePressed(); });
}

// With tips the message panel is on and the blocker panel off; without tips it is the other way
// round, and the view starts in its block phase.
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
        ShadeAround(*target);
    }
    if (auto* panel = _messagePanel.Get()) panel->SetActive(hasMessages);
    // The first tip is shown here, so the controller asks ShowNextMessage only for the second and
    // later ones.
    if (hasMessages && _messageText) _messageText->SetText(_messages.front());
    if (auto* target = _target.Get(); hasMessages && target) PlaceTipAwayFrom(*target);
}

// The tip box keeps to the bottom of the screen unless the target lies in its lower half: the
// box then goes to the top, so that the player reads the tip beside what it speaks of.
void TutorialBlockerView::PlaceTipAwayFrom(const RectTransform& target) {
    auto* panel = _messagePanel.Get();
    auto* box = panel ? panel->transform()->Find("Box") : nullptr;
    auto* boxRect = box ? box->entity()->GetComponent<RectTransform>() : nullptr;
    if (!boxRect) return;
    const auto screen = RectTransform::Of(*panel).WorldRect();
    const auto shown = target.WorldRect();
    // World y grows upward.
    const bool low = screen.height > 0.0f && shown.y + shown.height * 0.5f < screen.y + screen.height * 0.5f;
    // The same edge serves as anchor and pivot, so the margin runs inward from it. On a screen
    // from y 0 to 1000, a target at y 100 with height 80 has its middle at 140, below 500: the
    // edge is 1 and the box hangs 40 under the top.
    const float edge = low ? 1.0f : 0.0f;
    boxRect->SetAnchors({0.5f, edge}, {0.5f, edge});
    boxRect->SetPivot({0.5f, edge});
    boxRect->SetAnchoredPosition({0.0f, low ? -kTipMargin : kTipMargin});
}

void TutorialBlockerView::ShowNextMessage(int count) {
    // The count is of tips still unread, this one included. With three messages the controller
    // passes 2 and then 1, which gives indexes 1 and 2. A count of 0 or one above the number of
    // messages falls outside the list and leaves the text as it is.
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
    // The size is read anew each frame along with the position, so a target that is laid out again
    // or animated keeps a copy that fits.
    const auto size = target->rect();
    highlighter->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.width);
    highlighter->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.height);
    ShadeAround(*target);
}

// Four shades leave a hole over the target, so that the button itself shows through, with all it
// holds, at its own brightness.
void TutorialBlockerView::ShadeAround(const RectTransform& target) {
    auto* panel = _blockerPanel.Get();
    if (!panel || _shades.size() != 4) return;
    const auto screen = RectTransform::Of(*panel).WorldRect();
    // A panel with no area would make the divisions below divide by zero; the shades keep their
    // last anchors.
    if (screen.width <= 0.0f || screen.height <= 0.0f) return;
    const auto hole = target.WorldRect();
    // The hole's edges as shares of the panel. On a panel 1000 by 500 at the origin, a target at
    // (200, 100) of 100 by 50 gives left 0.2, right 0.3, bottom 0.2 and top 0.3. Clamping keeps a
    // target partly off the screen from pushing shades past its edges.
    const float left = std::clamp((hole.x - screen.x) / screen.width, 0.0f, 1.0f);
    const float right = std::clamp((hole.x + hole.width - screen.x) / screen.width, 0.0f, 1.0f);
    const float bottom = std::clamp((hole.y - screen.y) / screen.height, 0.0f, 1.0f);
    const float top = std::clamp((hole.y + hole.height - screen.y) / screen.height, 0.0f, 1.0f);
    // The lower and upper shades take the full width and the side ones only the hole's height, so
    // no two overlap and darken a strip twice.
    const std::pair<platform::engine::Vector2, platform::engine::Vector2> anchors[4] = {
        {{0.0f, 0.0f}, {1.0f, bottom}}, {{0.0f, top}, {1.0f, 1.0f}}, {{0.0f, bottom}, {left, top}}, {{right, bottom}, {1.0f, top}}};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* shade = _shades[i].Get();
        if (!shade) continue;
        shade->SetAnchors(anchors[i].first, anchors[i].second);
        // With both offsets at zero the shade's edges lie exactly on its anchors.
        shade->SetOffsetMin({0.0f, 0.0f});
        shade->SetOffsetMax({0.0f, 0.0f});
    }
}

}  // namespace torvane::views
