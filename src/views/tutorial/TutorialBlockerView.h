#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::views {

struct TutorialBlockerModel {
    platform::engine::Ref<platform::ui::RectTransform> HighlightRect;
    std::vector<std::string> Messages;
};

// The blocker's template: "_blockerPanel" catches every touch and darkens the screen with four
// shades around a hole over the target, so the target shows through as it is; "_highlighter"
// (an image and a button, drawn over the panel) is the pressable copy of the target, and
// "_messagePanel" shows the tip "_messageText" with its button "_continue". While shown, the
// highlighter and the hole follow the target every frame, in place and size; once the target
// is gone they stay where they were.
class TutorialBlockerView final : public AView<TutorialBlockerModel> {
public:
    static constexpr std::string_view kClassName = "TutorialBlockerView";

    void Setup(const TutorialBlockerModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    void PressHighlight() { OnPressed.Invoke(); }
    void TipContinuePressed() { OnTipContinue.Invoke(); }
    // Shows message number (count of messages - count), counting from 0.
    void ShowNextMessage(int count);
    void ShowBlocker();

    platform::engine::Event<> OnPressed;
    platform::engine::Event<> OnTipContinue;

protected:
    void OnAttached() override;
    void Update() override;

private:
    void FollowTarget();
    void ShadeAround(const platform::ui::RectTransform& target);
    void PlaceTipAwayFrom(const platform::ui::RectTransform& target);
    // Between the tip box and the screen's edge.
    static constexpr float kTipMargin = 40.0f;

    platform::engine::Ref<platform::engine::Entity> _blockerPanel;
    platform::engine::Ref<platform::ui::RectTransform> _highlighter;
    platform::engine::Ref<platform::ui::Image> _highlighterImage;
    platform::engine::Ref<platform::engine::Entity> _messagePanel;
    platform::engine::Ref<platform::ui::Text> _messageText;
    // Below, above, left and right of the target, under "_blockerPanel"; a template without them
    // darkens with the panel itself.
    std::vector<platform::engine::Ref<platform::ui::RectTransform>> _shades;
    platform::engine::Ref<platform::ui::RectTransform> _target;
    std::vector<std::string> _messages;
};

}  // namespace torvane::views
