#pragma once

namespace torvane::views {

// What the navigator, the pop-up stack and a controller ask of a view.
class IView {
public:
    virtual ~IView() = default;
    // `wasOnScreen`: a controller of the same class was on screen in the state just left.
    virtual void Present(bool wasOnScreen) = 0;
    virtual void Dismiss() = 0;
};

}  // namespace torvane::views
