/*
 * Numbers the ways to pay for an order and gives each its text form. The table must be kept in
 * step with the enum by hand.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane::Store {

// The currency, or pair of currencies, in which an order is paid. 7 is reserved.
enum class Currency {
    Unknown = 0,
    Soft = 1,
    Hard = 2,
    Item = 3,
    // The pairs have numbers of their own and are not bit sums: 1 and 2 combined would give 3,
    // which is Item, while SoftHard is 4.
    SoftHard = 4,
    SoftItem = 5,
    HardItem = 6,
    Free = 8,
};

}  // namespace torvane::Store

namespace torvane {

template <>
struct EnumNames<Store::Currency> {
    static constexpr std::array Members{
        std::pair{Store::Currency::Unknown, std::string_view("Unknown")},
        std::pair{Store::Currency::Soft, std::string_view("Soft")},
        std::pair{Store::Currency::Hard, std::string_view("Hard")},
        std::pair{Store::Currency::Item, std::string_view("Item")},
        std::pair{Store::Currency::SoftHard, std::string_view("SoftHard")},
        std::pair{Store::Currency::SoftItem, std::string_view("SoftItem")},
        std::pair{Store::Currency::HardItem, std::string_view("HardItem")},
        std::pair{Store::Currency::Free, std::string_view("Free")},
    };
};

}  // namespace torvane
