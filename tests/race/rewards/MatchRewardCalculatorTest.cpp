/*
 * Checks the arithmetic that turns a finishing place into trophies, soft prize, daily-chest points
 * and a chest. The tests feed a place, a player count and a TourData built by Tour into one shared
 * const calculator. PaidPlace is the step before that: it reads a RaceState and yields the place
 * to pay, or NoPlace, for which the other methods pay nothing. RecordingChests stands in for the
 * chest inventory, so a test sees both what was handed out and whether the inventory was asked.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "config/chests/ChestData.h"
#include "race/RaceState.h"
#include "race/rewards/IChestInventory.h"
#include "race/rewards/MatchRewardCalculator.h"

namespace torvane {
namespace {

// The loss is passed as a positive number and the calculator takes it off: Tour(30, 10, 100) gives
// the winner 30 trophies and the last place -10. The total is the upper bound on trophies held in
// the tour.
TourData Tour(int win, int lose, int prize, int total = 1000, int number = 2) {
    auto config = std::make_shared<TourData::TourConfig>();
    config->_winTrophies = win;
    config->_loseTrophies = lose;
    config->_prize = prize;
    config->_totalTrophies = total;
    config->_tour = number;
    TourData tour;
    tour.ReceiveData(config);
    return tour;
}

// Notes the tour before it looks at full, so a refused request is recorded too and an empty tours
// list proves that nobody asked.
class RecordingChests final : public IChestInventory {
public:
    std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t tour) override {
        tours.push_back(tour);
        return full ? nullptr : chest;
    }
    std::vector<int> tours;
    bool full = false;
    std::shared_ptr<const ChestData> chest = std::make_shared<ChestData>();
};

const MatchRewardCalculator calculator;

TEST(MatchRewardCalculatorTest, PaysTheWorkedExampleForEightPlayers) {
    const TourData tour = Tour(30, 10, 100);
    struct Row {
        int place, trophies, prize, points;
        bool chest;
    };
    // Eight places make seven equal steps from last to first. Trophies run from -10 to 30, so
    // place 2 has -10 + 40 / 7 x 6 = 24.29, paid as 24. The prize runs from 0 to 100, so place 2
    // has 85.7, paid as 86. Points run from 10 to 80, ten a step.
    const Row rows[] = {{1, 30, 100, 80, true}, {2, 24, 86, 70, true}, {3, 19, 71, 60, true},  {4, 13, 57, 50, true},
                        {5, 7, 43, 40, false},  {6, 1, 29, 30, false}, {7, -4, 14, 20, false}, {8, -10, 0, 10, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        EXPECT_EQ(calculator.CalculatePositionTrophies(row.place, 8, tour), row.trophies);
        EXPECT_EQ(calculator.CalculateSoftPrize(row.place, 8, tour), row.prize);
        // With the minimum added to the line, not the line alone.
        EXPECT_EQ(calculator.GetPointsForDailyChest(row.place, 8, 10, 80), row.points);
        EXPECT_EQ(calculator.ShouldReceiveChest(row.place, 8), row.chest);
    }
}

// A half goes to its even neighbour. Rounding away from zero would give 3 and -3 for 2.5 and -2.5,
// and the prizes and trophies below must follow the same rule.
TEST(MatchRewardCalculatorTest, RoundsHalvesToEven) {
    EXPECT_EQ(MatchRewardCalculator::RoundToInt(2.5f), 2);
    EXPECT_EQ(MatchRewardCalculator::RoundToInt(3.5f), 4);
    EXPECT_EQ(MatchRewardCalculator::RoundToInt(-2.5f), -2);
    // 5 / 2 x 1 and 7 / 2 x 1 on three places.
    EXPECT_EQ(calculator.CalculateSoftPrize(2, 3, Tour(0, 0, 5)), 2);
    EXPECT_EQ(calculator.CalculateSoftPrize(2, 3, Tour(0, 0, 7)), 4);
    // -5 + 5 / 2 x 1 = -2.5.
    EXPECT_EQ(calculator.CalculatePositionTrophies(2, 3, Tour(0, 5, 0)), -2);
}

TEST(MatchRewardCalculatorTest, KeepsTourTrophiesWithinZeroAndTotal) {
    // The third argument of CalculateTrophiesWon is what the player already holds, and the change
    // is cut so that the new count stays between 0 and 500: holding 3, a loss of 10 becomes -3;
    // holding 495, a win of 30 becomes 5.
    const TourData tour = Tour(30, 10, 100, 500);
    EXPECT_EQ(calculator.CalculateTrophiesWon(8, 8, 3, tour), -3);
    EXPECT_EQ(calculator.CalculateTrophiesWon(8, 8, 0, tour), 0);
    EXPECT_EQ(calculator.CalculateTrophiesWon(8, 8, 50, tour), -10);
    EXPECT_EQ(calculator.CalculateTrophiesWon(1, 8, 495, tour), 5);
    EXPECT_EQ(calculator.CalculateTrophiesWon(1, 8, 500, tour), 0);
    // -10 + 20 / 2 x 1 = 0 on three places.
    EXPECT_EQ(calculator.CalculateTrophiesWon(2, 3, 7, Tour(10, 10, 0)), 0);
}

TEST(MatchRewardCalculatorTest, PlacesOutsideTheRaceArePaidAsLastWithoutDividingByZero) {
    const TourData tour = Tour(30, 10, 100);
    // -3 lies before the first place and still counts as last, unlike NoPlace, which pays 0
    // instead of the loss.
    for (int place : {-3, 9, 100}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(calculator.CalculatePositionTrophies(place, 8, tour), -10);
        EXPECT_EQ(calculator.CalculateSoftPrize(place, 8, tour), 0);
        EXPECT_EQ(calculator.GetPointsForDailyChest(place, 8, 10, 80), 10);
        EXPECT_FALSE(calculator.ShouldReceiveChest(place, 8));
    }
    // The step between places divides by players - 1, which is 0 for a single player. Place 1 then
    // gets the full win and place 2 the last place's pay, and counts of 0 or below behave alike.
    for (int players : {1, 0, -2}) {
        SCOPED_TRACE(players);
        EXPECT_EQ(calculator.CalculatePositionTrophies(1, players, tour), 30);
        EXPECT_EQ(calculator.CalculateSoftPrize(1, players, tour), 100);
        EXPECT_EQ(calculator.GetPointsForDailyChest(2, players, 10, 80), 10);
        EXPECT_EQ(calculator.CalculatePositionTrophies(2, players, tour), -10);
    }
}

TEST(MatchRewardCalculatorTest, NoPlacePaysNothing) {
    const TourData tour = Tour(30, 10, 100);
    RecordingChests chests;
    EXPECT_EQ(calculator.CalculatePositionTrophies(MatchRewardCalculator::NoPlace, 8, tour), 0);
    EXPECT_EQ(calculator.CalculateTrophiesWon(MatchRewardCalculator::NoPlace, 8, 50, tour), 0);
    EXPECT_EQ(calculator.CalculateSoftPrize(MatchRewardCalculator::NoPlace, 8, tour), 0);
    EXPECT_EQ(calculator.GetPointsForDailyChest(MatchRewardCalculator::NoPlace, 8, 10, 80), 0);
    EXPECT_EQ(calculator.GetChestReward(chests, MatchRewardCalculator::NoPlace, 8, tour), nullptr);
    EXPECT_TRUE(chests.tours.empty());
}

TEST(MatchRewardCalculatorTest, ARaceNobodyFinishedPaysNoPlace) {
    struct Car {
        std::int16_t clientId;
        std::int32_t rank;
        bool finished;
    };
    struct Case {
        std::vector<Car> cars;
        std::int32_t paid;
    };
    // The local car is client 1.
    const Case cases[] = {
        {{{1, 1, false}, {2, 2, false}}, MatchRewardCalculator::NoPlace},
        {{{1, 1, true}, {2, 2, false}}, 1},
        {{{1, 2, false}, {2, 1, true}}, 2},
        {{{2, 1, true}}, MatchRewardCalculator::NoPlace},
    };
    // Once a car has finished, the local car is paid at its rank even if it is still driving, as
    // in the third case. With no finisher a rank of 1 earns nothing, and without a record for
    // client 1 there is no place to pay.
    for (const Case& c : cases) {
        RaceState race;
        race.carStates = std::make_shared<RaceState::CarStates>();
        for (const Car& car : c.cars) {
            auto record = std::make_shared<RaceCarState>();
            record->rank = car.rank;
            record->finished = car.finished;
            race.carStates->Add(car.clientId, record);
        }
        EXPECT_EQ(MatchRewardCalculator::PaidPlace(race, 1), c.paid);
    }
    EXPECT_EQ(MatchRewardCalculator::PaidPlace(RaceState(), 1), MatchRewardCalculator::NoPlace);
}

TEST(MatchRewardCalculatorTest, TourValuesNearTheIntegerLimitDoNotWrap) {
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    // Place 2 of 8 on a line from -Max to Max: -Max + 2 Max / 7 x 6, about 0.71 Max.
    const TourData wide = Tour(Max, Max, Max, Max);
    // The span of 2 Max does not fit into 32 bits. Place 2 stands six sevenths up it: -1 + 12 / 7
    // = 0.714 of Max.
    EXPECT_NEAR(calculator.CalculatePositionTrophies(2, 8, wide), 0.714 * Max, 0.001 * Max);
    EXPECT_NEAR(calculator.CalculateSoftPrize(2, 8, wide), 6.0 / 7.0 * Max, 0.001 * Max);
    EXPECT_EQ(calculator.GetPointsForDailyChest(2, 8, -Max, Max), calculator.CalculatePositionTrophies(2, 8, wide));
    EXPECT_EQ(calculator.CalculatePositionTrophies(8, 8, wide), -Max);
    // A winner near the tour's total gains only what is left of it.
    EXPECT_EQ(calculator.CalculateTrophiesWon(1, 8, Max - 5, wide), 5);
    EXPECT_EQ(calculator.CalculateTrophiesWon(1, 8, Max, wide), 0);
    EXPECT_EQ(calculator.CalculateTrophiesWon(1, 8, 30, Tour(Max, 10, 100, 1000)), 970);
    // A last place worth more than the player holds takes the count to 0.
    EXPECT_EQ(calculator.CalculateTrophiesWon(8, 8, 7, wide), -7);
    // Values past either end of the integer range stop at that end.
    EXPECT_EQ(MatchRewardCalculator::RoundToInt(3e9f), Max);
    EXPECT_EQ(MatchRewardCalculator::RoundToInt(-3e9f), std::numeric_limits<std::int32_t>::min());
}

TEST(MatchRewardCalculatorTest, ChestGoesToTheTopHalfThroughTheInventory) {
    const TourData tour = Tour(30, 10, 100, 1000, 4);
    RecordingChests chests;
    // 7 / 2 is 3 in whole numbers, so the middle place of seven gets no chest, and the single tour
    // recorded below shows that the inventory was not asked for it.
    EXPECT_EQ(calculator.GetChestReward(chests, 3, 7, tour), chests.chest);
    EXPECT_EQ(calculator.GetChestReward(chests, 4, 7, tour), nullptr);
    EXPECT_EQ(chests.tours, std::vector<int>{4});

    chests.full = true;
    // A full inventory costs the winner the chest but not the prize.
    EXPECT_EQ(calculator.GetChestReward(chests, 1, 8, tour), nullptr);
    EXPECT_EQ(calculator.CalculateSoftPrize(1, 8, tour), 100);
}

}  // namespace
}  // namespace torvane
