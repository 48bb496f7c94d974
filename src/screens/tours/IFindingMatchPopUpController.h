#pragma once

#include <vector>

#include "net/messages/MatchProfile.h"
#include "platform/engine/core/Event.h"
#include "views/IViewController.h"

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

// The pop-up shown while a race is searched for: the search flow shows it, listens to its
// cancel, tells it the opponents once known, and closes it.
class IFindingMatchPopUpController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context) = 0;
    // Lands one reel per opponent (the player's own profile is skipped); more opponents than
    // reels are dropped.
    virtual void SetMatchFound(const std::vector<MatchProfile>& profiles) = 0;
    virtual platform::engine::Event<>& OnCancelClicked() = 0;
};

}  // namespace torvane::screens
