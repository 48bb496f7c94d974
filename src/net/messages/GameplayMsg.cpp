/*
 * Finds the name of a gameplay message id by searching a small constant table from front to back.
 */
#include "net/messages/GameplayMsg.h"

#include <array>
#include <string>
#include <utility>

#include "foundation/core/Exceptions.h"

namespace torvane {

std::string_view GameplayMsg::GetMsgName(std::int16_t id) {
    // The size is written out, so it must follow the list: removing an entry but leaving 12 would
    // add a pair of 0 and an empty name, and id 0 would then be found.
    static constexpr std::array<std::pair<std::int16_t, std::string_view>, 12> names{{
        {ReadyForMatch, "ReadyForMatch"},
        {JoinMatchError, "JoinMatchError"},
        {RequestJoinMatch, "RequestJoinMatch"},
        {Input, "Input"},
        {PrepareMatch, "PrepareMatch"},
        {JoinedMatch, "JoinedMatch"},
        {LeftMatch, "LeftMatch"},
        {GameState, "GameState"},
        {StartCountDown, "StartCountDown"},
        {Emoji, "Emoji"},
        {UseAbility, "UseAbility"},
        {DestroyAbility, "DestroyAbility"},
    }};
    // The returned view points at a string literal and stays valid for the whole run.
    for (const auto& [value, name] : names) {
        if (value == id) return name;
    }
    // For example 5025, the clock-sync id, is not in the table and ends here.
    throw KeyNotFoundException("The given key '" + std::to_string(id) + "' was not present in the dictionary.");
}

}  // namespace torvane
