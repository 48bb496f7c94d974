#pragma once

#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The tour list of the Tours state.
class ITourSelectionController : public virtual views::IViewController {
public:
    // tourUnlocked: the number of a tour just unlocked, whose card plays the unlock animation;
    // -1 for none.
    virtual void Setup(views::IScreenContext& context, int tourUnlocked) = 0;
};

}  // namespace torvane::screens
