#pragma once

#include <memory>

#include "metagame/chests/ChestItem.h"
#include "screens/chests/ChestLinks.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// Offers to start unlocking a slot's chest or to open it at once for gems.
class IOpenChestPopUpController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, int slot, ChestLinks links) = 0;
};

// What an opened chest gave.
class IChestOpeningController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, std::shared_ptr<const OpenChestResponse> openChestResponse,
                       std::shared_ptr<ChestData::Item> chest, ChestLinks links) = 0;
};

// A car just unlocked from a chest.
class INewCarPopUpController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, std::shared_ptr<const CarData> carData, ChestLinks links) = 0;
};

}  // namespace torvane::screens
