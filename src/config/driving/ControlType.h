/*
 * Numbers the control schemes and pairs each one with its text for the enum text helpers. The enum
 * and the name list are kept in step by hand: a new scheme needs an entry in both.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane {

// The control schemes.
enum class ControlType {
    // Zero, so a value-initialised ControlType is None. InputConfig keeps no family for it.
    None = 0,
    LeftRightOpposingSide = 1,
    Accelerometer = 2,
    Keyboard = 3,
    LeftRightSameSide = 4,
    LeftRightOpposingSideBothToBrake = 5,
    LeftRightOpposingSideLessArea = 6,
};

template <>
struct EnumNames<ControlType> {
    // The array length is deduced from the pairs, so adding one needs no count changed.
    static constexpr std::array Members{
        std::pair{ControlType::None, std::string_view("None")},
        std::pair{ControlType::LeftRightOpposingSide, std::string_view("LeftRightOpposingSide")},
        std::pair{ControlType::Accelerometer, std::string_view("Accelerometer")},
        std::pair{ControlType::Keyboard, std::string_view("Keyboard")},
        std::pair{ControlType::LeftRightSameSide, std::string_view("LeftRightSameSide")},
        std::pair{ControlType::LeftRightOpposingSideBothToBrake, std::string_view("LeftRightOpposingSideBothToBrake")},
        std::pair{ControlType::LeftRightOpposingSideLessArea, std::string_view("LeftRightOpposingSideLessArea")},
    };
};

}  // namespace torvane
