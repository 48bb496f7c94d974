/*
 * Holds the texts of the control schemes as a list for display and a map for look-up, both filled
 * from the same input by the constructor.
 */
#include "screens/settings/ControlsDescriptionData.h"

#include <stdexcept>

namespace torvane::screens {

const ControlsDescriptionData& ControlsDescriptionData::BuiltIn() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // or a pointer to it. The order here is the order of display.
    static const ControlsDescriptionData data({
        {ControlType::LeftRightOpposingSide, "settings.control.opposing.title", "settings.control.opposing.description"},
        {ControlType::LeftRightSameSide, "settings.control.same_side.title", "settings.control.same_side.description"},
        {ControlType::LeftRightOpposingSideBothToBrake, "settings.control.both_to_brake.title",
         "settings.control.both_to_brake.description"},
        {ControlType::LeftRightOpposingSideLessArea, "settings.control.less_area.title", "settings.control.less_area.description"},
        {ControlType::Accelerometer, "settings.control.tilt.title", "settings.control.tilt.description"},
        {ControlType::Keyboard, "settings.control.keyboard.title", "settings.control.keyboard.description"},
    });
    return data;
}

ControlsDescriptionData::ControlsDescriptionData(std::vector<ControlDescription> descriptions) : _descriptions(std::move(descriptions)) {
    for (const auto& description : _descriptions) {
        // emplace refuses a key it already has, so a second entry for Keyboard, say, throws here
        // instead of leaving a list and a map that disagree.
        if (!_lookup.emplace(description.type, description).second)
            throw std::invalid_argument("Controls descriptions: a scheme is described twice");
    }
}

}  // namespace torvane::screens
