#pragma once

#include <functional>

#include "foundation/core/UniqueId.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The flag selection, which hands the picked flag's id to its caller.
class IFlagSelectionPopUpController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, std::function<void(UniqueId)> onSelected) = 0;
};

}  // namespace torvane::screens
