#pragma once

#include <functional>

#include "foundation/core/UniqueId.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// Shows a picker pop-up that hands its pick to the callback.
using OpenPicker = std::function<void(std::function<void(UniqueId)> onSelected)>;

// The player's profile card: name, flag and profile image.
class IChangeNamePopUpController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, bool isTutorial, OpenPicker openFlags, OpenPicker openProfileImages) = 0;
};

}  // namespace torvane::screens
