#pragma once

#include <string>

#include "config/driving/ControlType.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// A control scheme as the choice pop-up describes it: its type and localisation keys.
struct ControlDescription {
    ControlType type = ControlType::None;
    std::string nameKey;
    std::string descriptionKey;
};

// One entry of the pop-up: a scheme's description with a selected look; selecting it raises
// EventControlSelected with its scheme.
class ControlItem {
public:
    void Setup(ControlDescription description) { _description = std::move(description); }
    void SetSelected(bool selected) { _selected = selected; }
    void Select() { EventControlSelected.Invoke(_description.type); }

    const ControlDescription& Description() const { return _description; }
    bool Selected() const { return _selected; }

    platform::engine::Event<ControlType> EventControlSelected;

private:
    ControlDescription _description;
    bool _selected = false;
};

// The in-race panel of the tutorial that offers two control schemes: the left slot holds the
// scheme in use, the right one the alternative; Confirm reports the scheme chosen so far.
class TutorialControllerPopUp {
public:
    TutorialControllerPopUp();
    TutorialControllerPopUp(const TutorialControllerPopUp&) = delete;
    TutorialControllerPopUp& operator=(const TutorialControllerPopUp&) = delete;

    // Shown selected.
    void SetupLeftSlot(ControlDescription description);
    // Shown not selected.
    void SetupRightSlot(ControlDescription description);
    void SetCurrent(ControlType current) { _currentSelected = current; }
    void Show() { _shown = true; }
    void Hide() { _shown = false; }
    // The confirm button.
    void Confirm();

    // (the scheme chosen)
    platform::engine::Event<ControlType> OnControlSelected;

    ControlItem& LeftSlot() { return _leftSlot; }
    ControlItem& RightSlot() { return _rightSlot; }
    ControlType CurrentSelected() const { return _currentSelected; }
    bool Shown() const { return _shown; }

private:
    void SelectLeft();
    void SelectRight();

    ControlItem _leftSlot;
    ControlItem _rightSlot;
    ControlType _currentSelected = ControlType::None;
    ControlType _leftSlotType = ControlType::None;
    ControlType _rightSlotType = ControlType::None;
    bool _shown = false;
};

}  // namespace torvane
