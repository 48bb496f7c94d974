/*
 * Names the four ways a failed request can affect the handler's traffic and gives each one a text
 * through EnumNames, so a new enumerator needs a pair in Members and a case in both failure
 * switches of the request handler.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "config/json/EnumText.h"

namespace torvane::MetagameClient {

// What a failed request does to the request handler's traffic.
enum class MetagameErrorHandlingStrategy : std::int32_t { Retry = 0, Abort = 1, Recover = 2, None = 3 };

}  // namespace torvane::MetagameClient

namespace torvane {

template <>
struct EnumNames<MetagameClient::MetagameErrorHandlingStrategy> {
    using S = MetagameClient::MetagameErrorHandlingStrategy;
    static constexpr std::array Members{std::pair{S::Retry, std::string_view("Retry")}, std::pair{S::Abort, std::string_view("Abort")},
                                        std::pair{S::Recover, std::string_view("Recover")}, std::pair{S::None, std::string_view("None")}};
};

}  // namespace torvane
