#pragma once

#include <memory>
#include <string>

#include "foundation/core/UniqueId.h"
#include "platform/ui/Sprite.h"

namespace torvane::screens {

// The profile card as the pop-up opens it: the name proposed, the flag and picture chosen, and
// the player's public id.
struct ChangeNamePopUpModel {
    std::string Name;
    bool IsTutorial = false;
    std::shared_ptr<const platform::ui::Sprite> Flag;
    std::shared_ptr<const platform::ui::Sprite> ProfileImage;
    UniqueId Id;
};

}  // namespace torvane::screens
