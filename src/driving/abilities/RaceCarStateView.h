#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace torvane {

class PlayerAbilities;
struct RaceCarState;

// A live view of the registered players' race records: every walk sees the players
// registered at that moment, so a car removed from the race is simply no longer there.
class RaceCarStateView {
public:
    explicit RaceCarStateView(const std::vector<std::unique_ptr<PlayerAbilities>>& players) : _players(&players) {}

    int Count() const { return static_cast<int>(_players->size()); }
    std::int16_t ClientIdAt(int index) const;
    RaceCarState& At(int index) const;
    // None when no player is registered under the id.
    RaceCarState* Find(std::int16_t clientId) const;

private:
    const std::vector<std::unique_ptr<PlayerAbilities>>* _players;
};

}  // namespace torvane
