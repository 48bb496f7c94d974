#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/json/JsonMapping.h"

namespace torvane::testing {

// A small typed answer for the client's tests.
struct TestAnswer {
    std::int32_t Value = 0;
    std::optional<std::string> Note;
};

}  // namespace torvane::testing

template <>
struct torvane::JsonMap<torvane::testing::TestAnswer> {
    using T = torvane::testing::TestAnswer;
    static constexpr auto Fields() { return std::tuple{Field("Value", &T::Value), Field("Note", &T::Note)}; }
};
