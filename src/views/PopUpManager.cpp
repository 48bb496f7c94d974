#include "views/PopUpManager.h"

#include <algorithm>

namespace torvane::views {

void PopUpManager::ShowPopUp(std::shared_ptr<IViewController> viewController) {
    if (!viewController) return;
    popUpStack_.push_back(viewController);
    viewController->Present(false);
    EventPopUpAdded.Invoke();
}

void PopUpManager::Back() {
    if (popUpStack_.empty()) return;
    auto top = std::move(popUpStack_.back());
    popUpStack_.pop_back();
    Dismiss(std::move(top));
}

bool PopUpManager::Close(const IViewController& viewController) {
    const auto found =
        std::find_if(popUpStack_.begin(), popUpStack_.end(), [&](const auto& open) { return open.get() == &viewController; });
    if (found == popUpStack_.end()) return false;
    auto closed = std::move(*found);
    popUpStack_.erase(found);
    Dismiss(std::move(closed));
    return true;
}

void PopUpManager::Dismiss(std::shared_ptr<IViewController> closed) {
    // Held here until Dismiss returns: a pop-up closing itself is not destroyed under its feet.
    closed->Dismiss();
    if (popUpStack_.empty()) EventStackEmpty.Invoke();
}

}  // namespace torvane::views
