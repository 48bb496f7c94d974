#pragma once

#include "foundation/core/UniqueId.h"
#include "screens/garage/GarageNavigation.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The cards screen, the Cards state's.
class ICardsViewController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, UniqueId selectedItemId, int deck, GarageNavigation navigation) = 0;
};

// The card pop-up over the cards screen.
class ICardPopUpController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, UniqueId cardId, int deck) = 0;
};

}  // namespace torvane::screens
