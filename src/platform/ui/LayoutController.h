#pragma once

namespace torvane::platform::ui {

// A component that places or sizes rectangles each frame: the canvas runs every enabled one
// in its layout pass, children's before their parent's; on one object the groups that place
// children (pass 0) run before the fitters that size the object itself (pass 1).
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout() = 0;
    virtual int layoutPass() const { return 0; }
};

}  // namespace torvane::platform::ui
