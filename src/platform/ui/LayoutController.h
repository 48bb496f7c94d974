#pragma once

namespace torvane::platform::ui {

// A component that places or sizes rectangles each frame: the canvas runs every enabled one
// in its layout pass, children's before their parent's, next to the rows and columns.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout() = 0;
};

}  // namespace torvane::platform::ui
