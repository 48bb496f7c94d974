#pragma once

namespace torvane {

// A screen or pop-up controller that can be presented and dismissed.
class IViewController {
public:
    virtual ~IViewController() = default;
    virtual void Present(bool wasOnScreen) = 0;
    virtual void Dismiss() = 0;
};

}  // namespace torvane
