/*
 * Switches the looks of the two settings tabs and announces clicks on them. Bind must come first,
 * as the other methods use the four entities without checking for null.
 */
#include "screens/settings/ControlsTabController.h"

#include "platform/engine/core/Entity.h"

namespace torvane::screens {

void ControlsTabController::Bind(platform::engine::Entity* generalSelected, platform::engine::Entity* generalUnselected,
                                 platform::engine::Entity* controlsSelected, platform::engine::Entity* controlsUnselected) {
    _generalSelected = generalSelected;
    _generalUnselected = generalUnselected;
    _controlsSelected = controlsSelected;
    _controlsUnselected = controlsUnselected;
}

// Each tab shows one look at a time: true lights general and dims controls, false the reverse.
void ControlsTabController::ShowSelected(bool general) {
    _generalSelected->SetActive(general);
    _controlsUnselected->SetActive(general);
    _generalUnselected->SetActive(!general);
    _controlsSelected->SetActive(!general);
}

void ControlsTabController::GeneralTabClick() {
    // The looks change before the event, so a listener asking GeneralSelected gets the new tab.
    ShowSelected(true);
    GeneralTabClicked.Invoke();
}

void ControlsTabController::ControlsTabClick() {
    ShowSelected(false);
    ControlsTabClicked.Invoke();
}

bool ControlsTabController::GeneralSelected() const { return _generalSelected->activeSelf(); }

}  // namespace torvane::screens
