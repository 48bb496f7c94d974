#pragma once

#include <array>
#include <string_view>

namespace torvane {

// The navigator's state ids. Analytics reports them by the names below, so an id and its name
// are kept side by side and checked together.
enum class NavigatorState {
    Home = 0,
    Tours = 1,
    Cars = 2,
    Store = 3,
    FindingMatch = 4,
    Hud = 5,
    Training = 6,
    Workshop = 7,
    Cards = 8,
    TrackPreview = 9,
    HudVersusState = 10,
    Podium = 11,
    RaceFinished = 12,
};

inline constexpr std::array<std::string_view, 13> NavigatorStateNames = {
    "Home",     "Tours", "Cars",         "Store",          "FindingMatch", "Hud",         "Training",
    "Workshop", "Cards", "TrackPreview", "HudVersusState", "Podium",       "RaceFinished"};

static_assert(NavigatorStateNames.size() == static_cast<std::size_t>(NavigatorState::RaceFinished) + 1,
              "every navigator state has an analytics name");
static_assert(NavigatorStateNames[static_cast<std::size_t>(NavigatorState::TrackPreview)] == "TrackPreview");

// The analytics name of a state id; empty for an id no state has.
constexpr std::string_view NavigatorStateName(int id) {
    return id >= 0 && id < static_cast<int>(NavigatorStateNames.size()) ? NavigatorStateNames[static_cast<std::size_t>(id)]
                                                                        : std::string_view{};
}

}  // namespace torvane
