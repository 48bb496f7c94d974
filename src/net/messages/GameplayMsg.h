#pragma once

#include <cstdint>
#include <string_view>

namespace torvane {

// The ids of the gameplay messages. The clock-sync id (5025) belongs to NetTime.
struct GameplayMsg {
    static constexpr std::int16_t ReadyForMatch = 1010;
    static constexpr std::int16_t JoinMatchError = 1020;
    static constexpr std::int16_t RequestJoinMatch = 1025;
    static constexpr std::int16_t Input = 3000;
    static constexpr std::int16_t PrepareMatch = 4000;
    static constexpr std::int16_t JoinedMatch = 5000;
    static constexpr std::int16_t LeftMatch = 5010;
    static constexpr std::int16_t GameState = 5015;
    static constexpr std::int16_t StartCountDown = 5020;
    static constexpr std::int16_t Emoji = 5035;
    static constexpr std::int16_t UseAbility = 5040;
    static constexpr std::int16_t DestroyAbility = 5041;

    // The name of the id, for diagnostics; an id that is not in the table throws
    // KeyNotFoundException.
    static std::string_view GetMsgName(std::int16_t id);
};

}  // namespace torvane
