#pragma once

#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The rankings pop-up, shown on the pop-up stack by whoever opens it.
class ITimeRankingController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context) = 0;
};

}  // namespace torvane::screens
