#pragma once

#include <functional>
#include <string>
#include <vector>

#include "views/IViewController.h"

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::views {

class IScreenContext;

// A pop-up over the whole screen that shows tips one by one, then lets only a highlighted
// copy of one element be pressed. The caller pushes it with PopUpManager::ShowPopUp and closes
// it, as a rule from onPressed.
class ITutorialBlockerController : public virtual IViewController {
public:
    // `messages` are localised already and may be empty: onMessagesFinished is then called at
    // once, before the pop-up is shown.
    virtual void Setup(IScreenContext* screenContext, platform::ui::RectTransform* highlightObject, std::function<void()> onPressed,
                       std::function<void()> onMessagesFinished, std::vector<std::string> messages) = 0;
};

}  // namespace torvane::views
