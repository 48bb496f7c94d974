#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/chests/StorePackData.h"
#include "foundation/core/UniqueId.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

// The configured packs with their texts made for the screen, in the configuration's order.
struct StoreModel {
    struct Pack {
        UniqueId Id;
        StorePackData::PackCategory Category = StorePackData::PackCategory::Soft;
        std::string Title;
        std::shared_ptr<const platform::ui::Sprite> Picture;
        std::string Price;
    };

    std::vector<Pack> Packs;
};

}  // namespace torvane::screens
