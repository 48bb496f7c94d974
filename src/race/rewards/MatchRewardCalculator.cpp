/*
 * Computes race rewards by first sorting the place into none, first, last or in between, then
 * either paying a fixed end value or interpolating between the two ends. Trophies, soft currency
 * and daily-chest points share that classification and the same line function; the chest rule uses
 * its own half-of-the-field test. The calculator keeps no state, and the one side effect is the
 * chest added to the inventory passed in. Tour values are widened to 64 bits before they are
 * negated or subtracted, then brought back into 32-bit range.
 */
#include "race/rewards/MatchRewardCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/core/Exceptions.h"
#include "race/RaceState.h"
#include "race/rewards/IChestInventory.h"

namespace torvane {

namespace {

enum class Place { None, First, Between, Last };

// The order of the tests matters: NoPlace must be caught before the range check turns it into
// Last, and place 1 before the players check so that a lone car still wins. Between therefore
// implies 2 <= pos < players, hence at least three players and a divisor of two or more in OnLine.
// With two players, place 2 is Last.
Place Classify(std::int32_t pos, std::int32_t players) {
    if (pos == MatchRewardCalculator::NoPlace) return Place::None;
    if (pos == 1) return Place::First;
    if (players < 2 || pos < 1 || pos >= players) return Place::Last;
    return Place::Between;
}

std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Throws rather than paying nothing, so a tour without configuration fails the trophy and prize
// rules even for NoPlace.
const TourData::TourConfig& ConfigOf(const TourData& tour) {
    if (!tour.Config()) throw InvalidOperationException("The tour has no configuration.");
    return *tour.Config();
}

// low + (high - low) / (players - 1) x (players - pos), in single precision as the game has it;
// the ends are 64-bit so that tour values near the 32-bit limit cannot wrap.
std::int32_t OnLine(std::int64_t low, std::int64_t high, std::int32_t pos, std::int32_t players) {
    // With low -20, high 30 and 6 players the slope is 10 per place, so place 3 gets -20 + 10 x 3
    // = 10.
    const float slope = static_cast<float>(high - low) / static_cast<float>(players - 1);
    return MatchRewardCalculator::RoundToInt(static_cast<float>(low) + slope * static_cast<float>(players - pos));
}

}  // namespace

std::int32_t MatchRewardCalculator::RoundToInt(float value) {
    // NaN would pass both limit checks below, since its comparisons are false, and converting it
    // to an integer is undefined.
    if (std::isnan(value)) return 0;
    // nearbyint follows the default rounding mode, round to nearest with ties to even.
    const double rounded = std::nearbyint(static_cast<double>(value));
    // The limits are checked before the cast because converting an out-of-range double is
    // undefined; a double holds both limits exactly.
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

std::int32_t MatchRewardCalculator::PaidPlace(const RaceState& race, std::int16_t clientId) {
    if (!race.carStates) return NoPlace;
    const auto* car = race.carStates->Find(clientId);
    if (car == nullptr || !*car) return NoPlace;
    // Any car's finish is enough, so a car still on the track is paid by its current rank once
    // another has finished. Null entries are skipped.
    const bool anyFinished = std::any_of(race.carStates->begin(), race.carStates->end(),
                                         [](const auto& entry) { return entry.second && entry.second->finished; });
    return anyFinished ? (*car)->rank : NoPlace;
}

std::int32_t MatchRewardCalculator::CalculatePositionTrophies(std::int32_t pos, std::int32_t players, const TourData& tour) const {
    const TourData::TourConfig& config = ConfigOf(tour);
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t lose = -static_cast<std::int64_t>(config.LoseTrophies());
    switch (Classify(pos, players)) {
        case Place::None: return 0;
        case Place::First: return config.WinTrophies();
        case Place::Last: return Clamped(lose);
        case Place::Between: break;
    }
    return OnLine(lose, config.WinTrophies(), pos, players);
}

std::int32_t MatchRewardCalculator::CalculateTrophiesWon(std::int32_t pos, std::int32_t players, std::int32_t currentTourTrophies,
                                                         const TourData& tour) const {
    const std::int64_t trophies = CalculatePositionTrophies(pos, players, tour);
    const std::int64_t current = currentTourTrophies;
    // A loss takes no more than the player has: with 5 trophies a loss of 20 becomes -5, with 50
    // it stays -20.
    if (trophies < 0) return Clamped(current < -trophies ? -current : trophies);
    if (trophies == 0) return 0;
    const std::int64_t total = ConfigOf(tour).TotalTrophies();
    // A win is cut at the tour's total: 95 held, 10 won and a total of 100 gives 5. A count
    // already above the total gives a negative result that brings it back down.
    return Clamped(current + trophies <= total ? trophies : total - current);
}

std::int32_t MatchRewardCalculator::CalculateSoftPrize(std::int32_t pos, std::int32_t players, const TourData& tour) const {
    const std::int32_t prize = ConfigOf(tour).Prize();
    switch (Classify(pos, players)) {
        case Place::None: return 0;
        case Place::First: return prize;
        case Place::Last: return 0;
        case Place::Between: break;
    }
    // The line starts at 0 for last place: a prize of 100 among 5 players pays place 2 25 x 3 =
    // 75.
    return OnLine(0, prize, pos, players);
}

std::int32_t MatchRewardCalculator::GetPointsForDailyChest(std::int32_t pos, std::int32_t players, std::int32_t minUnlockPoints,
                                                           std::int32_t maxUnlockPoints) const {
    switch (Classify(pos, players)) {
        case Place::None: return 0;
        case Place::First: return maxUnlockPoints;
        case Place::Last: return minUnlockPoints;
        case Place::Between: break;
    }
    return OnLine(minUnlockPoints, maxUnlockPoints, pos, players);
}

bool MatchRewardCalculator::ShouldReceiveChest(std::int32_t pos, std::int32_t players) const {
    if (pos < 1 || pos > players) return false;
    // The better half gets a chest, with an odd field rounded down: places 1 to 3 of 6, places 1
    // and 2 of 5. A lone winner gets none, as 0.5 is below 1.
    return static_cast<float>(players) * 0.5f >= static_cast<float>(pos);
}

std::shared_ptr<const ChestData> MatchRewardCalculator::GetChestReward(IChestInventory& chests, std::int32_t pos, std::int32_t players,
                                                                       const TourData& tour) const {
    // The place is checked before the inventory is touched, so a losing place neither fills a slot
    // nor needs a tour configuration. Each successful call adds another chest, so call this once
    // per race.
    if (!ShouldReceiveChest(pos, players)) return nullptr;
    return chests.AddNextChestFromCycle(ConfigOf(tour).Tour());
}

}  // namespace torvane
