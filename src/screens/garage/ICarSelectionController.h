#pragma once

#include "foundation/core/UniqueId.h"
#include "screens/garage/GarageNavigation.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The car selection, the Cars state's: `itemId` is the car to focus first, `deckIndex` the deck to edit.
class ICarSelectionController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, UniqueId itemId, int deckIndex, GarageNavigation navigation) = 0;
};

}  // namespace torvane::screens
