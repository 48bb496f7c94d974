#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Event.h"
#include "views/IViewController.h"

namespace torvane::views {

// The stack of open pop-ups, last opened on top. It is independent of the states: switching
// states neither closes nor hides a pop-up.
class PopUpManager {
public:
    // Pushes the controller, presents it (wasOnScreen false) and raises EventPopUpAdded.
    void ShowPopUp(std::shared_ptr<IViewController> viewController);
    // Closes the top pop-up; nothing on an empty stack.
    void Back();
    // Closes that very pop-up wherever it is in the stack; answers whether it was open. A
    // pop-up closing itself uses this, so that it never closes one opened over it meanwhile.
    bool Close(const IViewController& viewController);
    bool IsShowing() const { return !_popUpStack.empty(); }
    std::size_t Count() const { return _popUpStack.size(); }
    IViewController* Top() const { return _popUpStack.empty() ? nullptr : _popUpStack.back().get(); }

    platform::engine::Event<> EventPopUpAdded;
    // Raised when a close leaves the stack empty.
    platform::engine::Event<> EventStackEmpty;

private:
    void Dismiss(std::shared_ptr<IViewController> closed);

    std::vector<std::shared_ptr<IViewController>> _popUpStack;
};

}  // namespace torvane::views
