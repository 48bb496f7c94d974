#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane {

// The keys of the game data's per-mode table.
enum class GameMode { Versus = 0, TimeTrial = 1, Tutorial = 2 };

template <>
struct EnumNames<GameMode> {
    static constexpr std::array Members{
        std::pair{GameMode::Versus, std::string_view("Versus")},
        std::pair{GameMode::TimeTrial, std::string_view("TimeTrial")},
        std::pair{GameMode::Tutorial, std::string_view("Tutorial")},
    };
};

}  // namespace torvane
