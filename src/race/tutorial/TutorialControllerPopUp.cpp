/*
 * Keeps two slots exclusive and remembers the scheme of the one selected last. A slot's own event
 * leads to SelectLeft or SelectRight, and Confirm then sends the remembered scheme out.
 */
#include "race/tutorial/TutorialControllerPopUp.h"

namespace torvane {

TutorialControllerPopUp::TutorialControllerPopUp() {
    // Capturing this is sound because the slots are members and the panel can't be copied.
    _leftSlot.EventControlSelected.Subscribe([this](ControlType) { SelectLeft(); });
    _rightSlot.EventControlSelected.Subscribe([this](ControlType) { SelectRight(); });
}

void TutorialControllerPopUp::SetupLeftSlot(ControlDescription description) {
    // The type is read before the description is moved away.
    _leftSlotType = description.type;
    _leftSlot.Setup(std::move(description));
    _leftSlot.SetSelected(true);
}

void TutorialControllerPopUp::SetupRightSlot(ControlDescription description) {
    _rightSlotType = description.type;
    _rightSlot.Setup(std::move(description));
    _rightSlot.SetSelected(false);
}

void TutorialControllerPopUp::SelectLeft() {
    _currentSelected = _leftSlotType;
    _leftSlot.SetSelected(true);
    _rightSlot.SetSelected(false);
}

void TutorialControllerPopUp::SelectRight() {
    _currentSelected = _rightSlotType;
    _leftSlot.SetSelected(false);
    _rightSlot.SetSelected(true);
}

// If no slot was selected, this reports what SetCurrent gave, or None by default.
void TutorialControllerPopUp::Confirm() { OnControlSelected.Invoke(_currentSelected); }

}  // namespace torvane
