#pragma once

namespace torvane::views {

// A screen or pop-up controller: made for one presentation, presented, then dismissed.
class IViewController {
public:
    virtual ~IViewController() = default;
    virtual void Present(bool wasOnScreen) = 0;
    virtual void Dismiss() = 0;
    // The pop-up stack calls this before it presents the controller: its view stays drawn over
    // the screens, even over one a state shows after it.
    virtual void ShowOverScreens() {}
};

}  // namespace torvane::views
