/*
 * Passes the hand's calls on to its view, which does the gliding and pressing, and does nothing
 * when there is no view.
 */
#pragma once

#include "views/AViewController.h"
#include "views/tutorial/ITutorialHandController.h"
#include "views/tutorial/TutorialHandView.h"

namespace torvane::views {

class TutorialHandController final : public AViewController<TutorialHandView, TutorialHandModel>, public ITutorialHandController {
public:
    explicit TutorialHandController(UIContext& uiContext) : AViewController(uiContext) {}

    void Setup(IScreenContext*) override {
        if (auto* hand = view()) hand->Setup(TutorialHandModel{});
    }
    // A null target shows the hand where it stands, without a glide.
    void GoToPosition(platform::ui::RectTransform* target) override {
        if (auto* hand = view()) hand->GoToPosition(target);
    }
    // Stops the glide and hides the hand until the next GoToPosition.
    void Hide() override {
        if (auto* hand = view()) {
            // Dismiss only hides the view, so the glide flag would stay set and a later Update
            // would go on moving the hand.
            hand->StopGlide();
            hand->Dismiss();
        }
    }

protected:
    void ResgisterViewEvents() override {}
    void UnresgisterViewEvents() override {}
};

}  // namespace torvane::views
