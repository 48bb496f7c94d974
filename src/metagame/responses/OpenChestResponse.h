#pragma once

#include <optional>
#include <string>

#include "config/json/JsonMapping.h"
#include "config/rewards/Reward.h"
#include "config/rewards/RewardJson.h"

namespace torvane {

// The answer of the five chest-opening routes; the reward travels under "reward".
class OpenChestResponse {
public:
    std::string Code;
    std::string Msg;

    // None when the answer carries no reward.
    const std::optional<torvane::Reward>& Reward() const { return _reward; }

private:
    friend struct JsonMap<OpenChestResponse>;
    std::optional<torvane::Reward> _reward;
};

template <>
struct JsonMap<OpenChestResponse> {
    using T = OpenChestResponse;
    static constexpr auto Fields() { return std::tuple{Field("Code", &T::Code), Field("Msg", &T::Msg), Field("reward", &T::_reward)}; }
};

}  // namespace torvane
