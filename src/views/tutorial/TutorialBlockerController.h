#pragma once

#include <functional>
#include <string>
#include <vector>

#include "views/AViewController.h"
#include "views/tutorial/ITutorialBlockerController.h"
#include "views/tutorial/TutorialBlockerView.h"

namespace torvane::views {

// Counts the tips down with the continue button and then switches the view to its block
// phase. Its callbacks may close the pop-up, and so destroy this controller, while they run.
class TutorialBlockerController final : public AViewController<TutorialBlockerView, TutorialBlockerModel>,
                                        public ITutorialBlockerController {
public:
    explicit TutorialBlockerController(UIContext& uiContext) : AViewController(uiContext) {}

    void Setup(IScreenContext* screenContext, platform::ui::RectTransform* highlightObject, std::function<void()> onPressed,
               std::function<void()> onMessagesFinished, std::vector<std::string> messages) override;

    std::function<void()> OnPressed;
    std::function<void()> OnMessagesFinished;

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}

private:
    void OnTipContinue();

    int _messageCount = 0;
};

}  // namespace torvane::views
