#pragma once

#include "screens/garage/GarageNavigation.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The decks screen, the Workshop state's.
class IDecksViewController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, int deck, GarageNavigation navigation) = 0;
};

}  // namespace torvane::screens
