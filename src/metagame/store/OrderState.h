/*
 * Defines the states an order passes through and the errors it can end with, and pairs each value
 * with its text for name lookups. Store's update loop switches on the state, and its purchase
 * check returns the errors.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane::Store {

// Where a purchase stands, from creation to its rewards granted or its refusal.
enum class OrderState {
    RequestPayment = 0,
    WaitingPayment = 1,
    // Stays here until the deliver time is reached or a claim pays to skip the wait.
    PendingDelivery = 2,
    Delivered = 3,
    WillClaim = 4,
    Claimed = 5,
    Faulted = 6,
};

// The first element of every order result.
enum class OrderError {
    None = 0,
    CurrencyNotAvailable = 1,
    // Also given when the wallet refuses a debit after the check passed.
    NotEnoughCurrency = 2,
    NotAvailable = 3,
    BuyerCantBuy = 4,
    // The buyer already has an order for a different object with the same unique id.
    ClaimablePending = 5,
    // Given when a step throws before the order has a result.
    Canceled = 6,
};

}  // namespace torvane::Store

namespace torvane {

template <>
struct EnumNames<Store::OrderState> {
    using S = Store::OrderState;
    // A new state needs its pair here too, or lookups by name will miss it.
    static constexpr std::array Members{
        std::pair{S::RequestPayment, std::string_view("RequestPayment")},
        std::pair{S::WaitingPayment, std::string_view("WaitingPayment")},
        std::pair{S::PendingDelivery, std::string_view("PendingDelivery")},
        std::pair{S::Delivered, std::string_view("Delivered")},
        std::pair{S::WillClaim, std::string_view("WillClaim")},
        std::pair{S::Claimed, std::string_view("Claimed")},
        std::pair{S::Faulted, std::string_view("Faulted")},
    };
};

template <>
struct EnumNames<Store::OrderError> {
    using E = Store::OrderError;
    static constexpr std::array Members{
        std::pair{E::None, std::string_view("None")},
        std::pair{E::CurrencyNotAvailable, std::string_view("CurrencyNotAvailable")},
        std::pair{E::NotEnoughCurrency, std::string_view("NotEnoughCurrency")},
        std::pair{E::NotAvailable, std::string_view("NotAvailable")},
        std::pair{E::BuyerCantBuy, std::string_view("BuyerCantBuy")},
        std::pair{E::ClaimablePending, std::string_view("ClaimablePending")},
        std::pair{E::Canceled, std::string_view("Canceled")},
    };
};

}  // namespace torvane
