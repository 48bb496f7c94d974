/*
 * Fills the pop-up's three labels and answers its button with a click sound followed by the update
 * action.
 */
#include "views/popups/ForceUpdatePopUpController.h"

#include "platform/ui/Text.h"
#include "views/ToggleItem.h"

namespace torvane::views {

void ForceUpdatePopUpView::Setup(const ForceUpdatePopUpModel&) {
    instance().Get<platform::ui::Text>("_title").SetText(LocalizedText(staticLabelsLocalizationKeys.Title));
    instance().Get<platform::ui::Text>("_content").SetText(LocalizedText(staticLabelsLocalizationKeys.Content));
    instance().Get<platform::ui::Text>("_updateButtonLabel").SetText(LocalizedText(staticLabelsLocalizationKeys.Update));
}

void ForceUpdatePopUpController::Setup(IMenuAudioPlayer* sounds, std::function<void()> onButtonPressed) {
    // Held as a bare pointer and not owned, so the player must outlive the clicks; null means no
    // sound.
    _sounds = sounds;
    OnUpdateButtonPress = std::move(onButtonPressed);
    if (auto* shown = view()) shown->Setup({});
}

void ForceUpdatePopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        // The handler reads both fields at click time, so a repeated Setup takes effect without
        // registering again.
        Listen(shown->OnUpdatedPress, [this] {
            if (_sounds) _sounds->ButtonClick();
            if (OnUpdateButtonPress) OnUpdateButtonPress();
        });
    }
}

}  // namespace torvane::views
