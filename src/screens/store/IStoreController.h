#pragma once

#include <functional>

#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The store screen, the content of the Store state. Its header also opens the profile card
// and the settings, while no other screen of the menu does.
class IStoreController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, std::function<void()> openProfile, std::function<void()> openSettings) = 0;
};

}  // namespace torvane::screens
