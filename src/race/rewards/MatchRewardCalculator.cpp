#include "race/rewards/MatchRewardCalculator.h"

#include <cmath>

#include "foundation/Exceptions.h"
#include "race/rewards/IChestInventory.h"

namespace torvane {

namespace {

enum class Place { First, Between, Last };

Place Classify(std::int32_t pos, std::int32_t players) {
    if (pos == 1) return Place::First;
    if (players < 2 || pos < 1 || pos >= players) return Place::Last;
    return Place::Between;
}

const TourData::TourConfig& ConfigOf(const TourData& tour) {
    if (!tour.Config()) throw InvalidOperationException("The tour has no configuration.");
    return *tour.Config();
}

// low + (high - low) / (players - 1) x (players - pos), in single precision as the game has it.
std::int32_t OnLine(std::int32_t low, std::int32_t high, std::int32_t pos, std::int32_t players) {
    const float slope = static_cast<float>(high - low) / static_cast<float>(players - 1);
    return MatchRewardCalculator::RoundToInt(static_cast<float>(low) + slope * static_cast<float>(players - pos));
}

}  // namespace

std::int32_t MatchRewardCalculator::RoundToInt(float value) {
    // nearbyint follows the default rounding mode, round to nearest with ties to even.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

std::int32_t MatchRewardCalculator::CalculatePositionTrophies(std::int32_t pos, std::int32_t players, const TourData& tour) const {
    const TourData::TourConfig& config = ConfigOf(tour);
    switch (Classify(pos, players)) {
        case Place::First: return config.WinTrophies();
        case Place::Last: return -config.LoseTrophies();
        case Place::Between: break;
    }
    return OnLine(-config.LoseTrophies(), config.WinTrophies(), pos, players);
}

std::int32_t MatchRewardCalculator::CalculateTrophiesWon(std::int32_t pos, std::int32_t players, std::int32_t currentTourTrophies,
                                                         const TourData& tour) const {
    const std::int32_t trophies = CalculatePositionTrophies(pos, players, tour);
    if (trophies < 0) return currentTourTrophies < -trophies ? -currentTourTrophies : trophies;
    if (trophies == 0) return 0;
    const std::int32_t total = ConfigOf(tour).TotalTrophies();
    return currentTourTrophies + trophies <= total ? trophies : total - currentTourTrophies;
}

std::int32_t MatchRewardCalculator::CalculateSoftPrize(std::int32_t pos, std::int32_t players, const TourData& tour) const {
    const std::int32_t prize = ConfigOf(tour).Prize();
    switch (Classify(pos, players)) {
        case Place::First: return prize;
        case Place::Last: return 0;
        case Place::Between: break;
    }
    return OnLine(0, prize, pos, players);
}

std::int32_t MatchRewardCalculator::GetPointsForDailyChest(std::int32_t pos, std::int32_t players, std::int32_t minUnlockPoints,
                                                           std::int32_t maxUnlockPoints) const {
    switch (Classify(pos, players)) {
        case Place::First: return maxUnlockPoints;
        case Place::Last: return minUnlockPoints;
        case Place::Between: break;
    }
    return OnLine(minUnlockPoints, maxUnlockPoints, pos, players);
}

bool MatchRewardCalculator::ShouldReceiveChest(std::int32_t pos, std::int32_t players) const {
    if (pos < 1 || pos > players) return false;
    return static_cast<float>(players) * 0.5f >= static_cast<float>(pos);
}

std::shared_ptr<const ChestData> MatchRewardCalculator::GetChestReward(IChestInventory& chests, std::int32_t pos, std::int32_t players,
                                                                       const TourData& tour) const {
    if (!ShouldReceiveChest(pos, players)) return nullptr;
    return chests.AddNextChestFromCycle(ConfigOf(tour).Tour());
}

}  // namespace torvane
