#pragma once

namespace torvane::views {

// A screen or pop-up controller: made for one presentation, presented, then dismissed.
class IViewController {
public:
    virtual ~IViewController() = default;
    virtual void Present(bool wasOnScreen) = 0;
    virtual void Dismiss() = 0;
};

}  // namespace torvane::views
