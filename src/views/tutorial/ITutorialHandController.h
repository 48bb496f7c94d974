#pragma once

#include "views/IViewController.h"

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::views {

class IScreenContext;

// The one pointing hand of the whole run, kept in the game context and never on the pop-up
// stack: hidden until sent to a target, which it glides to and then presses.
class ITutorialHandController : public virtual IViewController {
public:
    virtual void Setup(IScreenContext* screenContext) = 0;
    virtual void GoToPosition(platform::ui::RectTransform* target) = 0;
    virtual void Hide() = 0;
};

}  // namespace torvane::views
