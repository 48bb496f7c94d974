#pragma once

#include <memory>

#include "config/OrderedMap.h"
#include "config/cars/CarData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::screens {

// Every configured car in display order, the deck's car and the one in the information panel.
struct CarSelectionModel {
    OrderedMap<UniqueId, std::shared_ptr<CarData::CarItem>> Cars;
    UniqueId SelectedCarId;
    UniqueId FocusedCarId;
    int SoftCurrency = 0;
};

}  // namespace torvane::screens
