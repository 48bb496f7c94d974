#pragma once

#include <cstdint>
#include <memory>

#include "config/tours/TourData.h"

namespace torvane {

class ChestData;
class IChestInventory;
class RaceState;

// Turns a finishing place into the player's rewards for one race of a tour. Every rule is a
// straight line from the last place to the first, with first place paid as configured;
// results are rounded half to even from single-precision arithmetic, and tour values near
// the 32-bit limit give the nearest representable result instead of wrapping.
//
// pos counts from 1 for the winner. NoPlace (0: the car has no finishing place, or nobody
// finished the race) pays nothing: no trophies won or lost, no prize, no points, no chest.
// Any other place outside 1..players is paid as the last place, and a race of fewer than two
// places pays its single place 1 as the winner and anything else as the last place, so no
// rule divides by zero.
class MatchRewardCalculator {
public:
    static constexpr std::int32_t NoPlace = 0;

    // The place the race pays the car: its rank once some car has finished, else NoPlace.
    static std::int32_t PaidPlace(const RaceState& race, std::int16_t clientId);

    // Trophies for the place before the tour's limits.
    std::int32_t CalculatePositionTrophies(std::int32_t pos, std::int32_t players, const TourData& tour) const;
    // Trophies to add (negative to remove), keeping the tour's count within 0..totalTrophies.
    std::int32_t CalculateTrophiesWon(std::int32_t pos, std::int32_t players, std::int32_t currentTourTrophies, const TourData& tour) const;
    std::int32_t CalculateSoftPrize(std::int32_t pos, std::int32_t players, const TourData& tour) const;
    std::int32_t GetPointsForDailyChest(std::int32_t pos, std::int32_t players, std::int32_t minUnlockPoints,
                                        std::int32_t maxUnlockPoints) const;
    bool ShouldReceiveChest(std::int32_t pos, std::int32_t players) const;
    // The chest awarded, already in the inventory; none for a lower place or full slots.
    std::shared_ptr<const ChestData> GetChestReward(IChestInventory& chests, std::int32_t pos, std::int32_t players,
                                                    const TourData& tour) const;

    // Half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    static std::int32_t RoundToInt(float value);
};

}  // namespace torvane
