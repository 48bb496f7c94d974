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
    Close();
    _context = &context;
    _target = highlight;
    _handDue = false;
    auto blocker = std::make_shared<TutorialBlockerController>(uiContext);
    blocker->Setup(
        &context, highlight, std::move(onPressed), [this] { PointHand(); }, std::move(messages));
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

// The hand is hidden only with a blocker of this overlay: the next screen's tutorial may have
// sent it on already.
void TutorialOverlay::Close() {
    if (!_blocker) return;
    // Kept until another is closed: the press that closes it runs inside it.
    _closed = std::move(_blocker);
    _blocker.reset();
    if (!_context) return;
    _context->popUps().Close(*_closed);
    if (auto* hand = _context->tutorialHand()) hand->Hide();
}

}  // namespace torvane::views
