#pragma once

#include "screens/home/HomeLinks.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The hub of the menus, made by the Home state beside its two bars.
class IHomeController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, HomeLinks links) = 0;
};

// The currencies and trophies above the menu screens.
class ITopBarController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, HomeLinks links) = 0;
};

// The tabs below the home screen.
class IBottomBarController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, HomeLinks links) = 0;
};

}  // namespace torvane::screens
