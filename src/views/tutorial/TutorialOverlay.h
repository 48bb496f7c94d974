#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Ref.h"

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::views {

class IScreenContext;
class TutorialBlockerController;
class UIContext;

// The tutorial blocker a screen shows over one of its buttons, with the hand pointing at the
// button once the tips are read. The screen closes its own blocker, never the pop-up on top,
// and the hand with it. Main thread only.
class TutorialOverlay {
public:
    TutorialOverlay() = default;
    TutorialOverlay(const TutorialOverlay&) = delete;
    TutorialOverlay& operator=(const TutorialOverlay&) = delete;
    // Closes nothing: the pop-ups may be gone already; the screen closes it when dismissed.
    ~TutorialOverlay() = default;

    // Replaces a blocker this overlay still shows.
    void Show(UIContext& uiContext, IScreenContext& context, platform::ui::RectTransform* highlight, std::function<void()> onPressed,
              std::vector<std::string> messages = {});
    // Closes the blocker when it is still shown, and hides the hand.
    void Close();
    bool Shown() const { return _blocker != nullptr; }

private:
    void PointHand();

    IScreenContext* _context = nullptr;
    // The button may be gone by the time the tips are read.
    platform::engine::Ref<platform::ui::RectTransform> _target;
    bool _handDue = false;
    std::shared_ptr<TutorialBlockerController> _blocker;
};

}  // namespace torvane::views
