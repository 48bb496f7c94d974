/*
 * Keeps the open pop-ups in a vector used as a stack and raises events when one is added and when
 * the last is gone. Both ways of closing take the entry out first and then go through Dismiss, so
 * code reached from a controller's own dismissal already sees the stack without it.
 */
#include "views/PopUpManager.h"

#include <algorithm>

namespace torvane::views {

void PopUpManager::ShowPopUp(std::shared_ptr<IViewController> viewController) {
    if (!viewController) return;
    _popUpStack.push_back(viewController);
    viewController->ShowOverScreens();
    viewController->Present(false);
    EventPopUpAdded.Invoke();
}

void PopUpManager::Back() {
    if (_popUpStack.empty()) return;
    auto top = std::move(_popUpStack.back());
    _popUpStack.pop_back();
    Dismiss(std::move(top));
}

bool PopUpManager::Close(const IViewController& viewController) {
    const auto found =
        std::find_if(_popUpStack.begin(), _popUpStack.end(), [&](const auto& open) { return open.get() == &viewController; });
    if (found == _popUpStack.end()) return false;
    auto closed = std::move(*found);
    _popUpStack.erase(found);
    Dismiss(std::move(closed));
    return true;
}

void PopUpManager::Dismiss(std::shared_ptr<IViewController> closed) {
    // Held here until Dismiss returns: a pop-up closing itself is not destroyed under its feet.
    closed->Dismiss();
    // Tested after the controller's dismissal, so a pop-up opened during that call keeps the event
    // from being raised.
    if (_popUpStack.empty()) EventStackEmpty.Invoke();
}

}  // namespace torvane::views
