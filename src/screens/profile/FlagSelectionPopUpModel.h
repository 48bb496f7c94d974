#pragma once

#include <memory>

#include "config/IdTable.h"
#include "config/items/FlagData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::screens {

// The configured flags, shared with their owner, and the profile's flag.
struct FlagSelectionPopUpModel {
    std::shared_ptr<const IdTable<FlagData>> Flags;
    UniqueId SelectedFlag;
};

}  // namespace torvane::screens
