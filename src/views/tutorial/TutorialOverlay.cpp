/*
 * Joins the blocker pop-up with the pointing hand for one screen. Show builds and pushes the
 * blocker, whose end of tips calls PointHand; Close takes both away through the context kept from
 * Show.
 */
#include "views/tutorial/TutorialOverlay.h"

#include "platform/engine/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "views/IScreenContext.h"
#include "views/PopUpManager.h"
#include "views/tutorial/ITutorialHandController.h"
#include "views/tutorial/TutorialBlockerController.h"

namespace torvane::views {

void TutorialOverlay::Show(UIContext& uiContext, IScreenContext& context, platform::ui::RectTransform* highlight,
                           std::function<void()> onPressed, std::vector<std::string> messages) {
    // Comes first because Close needs the old context, which the next line replaces.
    Close();
    _context = &context;
    _target = highlight;
    _handDue = false;
    auto blocker = std::make_shared<TutorialBlockerController>(uiContext);
    blocker->Setup(
        &context, highlight, std::move(onPressed), [this] { PointHand(); }, std::move(messages));
    // Set only after Setup, which calls PointHand at once when there are no tips: the empty member
    // tells PointHand to put the hand off until the pop-up is shown.
    _blocker = blocker;
    context.popUps().ShowPopUp(std::move(blocker));
    // Without tips the blocker calls for the hand before it is shown: the hand goes over it now.
    if (_handDue) PointHand();
}

void TutorialOverlay::PointHand() {
    if (!_blocker) {
        _handDue = true;
        return;
    }
    _handDue = false;
    auto* target = _target.Get();
    if (auto* hand = _context->tutorialHand(); hand && target) hand->GoToPosition(target);
}

void TutorialOverlay::Close() {
    if (!_context) return;
    // Moved to a local first, so Shown() is already false while the pop-up closes and the
    // controller lives until Close returns.
    if (auto blocker = std::move(_blocker)) _context->popUps().Close(*blocker);
    _blocker.reset();
    if (auto* hand = _context->tutorialHand()) hand->Hide();
}

}  // namespace torvane::views
