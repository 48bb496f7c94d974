#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane {

// The upgradeable parts of a car or part record; `master` is the record itself. Known to
// the code as ACarPartConfig::CarPartIdentifier.
enum class CarPartIdentifier { master = 0 };

template <>
struct EnumNames<CarPartIdentifier> {
    static constexpr std::array Members{std::pair{CarPartIdentifier::master, std::string_view("master")}};
};

}  // namespace torvane
