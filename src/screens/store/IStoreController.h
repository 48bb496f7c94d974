#pragma once

#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The store screen, the content of the Store state.
class IStoreController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context) = 0;
};

}  // namespace torvane::screens
