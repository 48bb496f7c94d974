#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config/chests/ChestData.h"
#include "race/rewards/IChestInventory.h"
#include "race/rewards/MatchRewardCalculator.h"

namespace torvane {
namespace {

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
    const Row rows[] = {{1, 30, 100, 80, true}, {2, 24, 86, 70, true}, {3, 19, 71, 60, true}, {4, 13, 57, 50, true},
                        {5, 7, 43, 40, false},  {6, 1, 29, 30, false},  {7, -4, 14, 20, false}, {8, -10, 0, 10, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        EXPECT_EQ(calculator.CalculatePositionTrophies(row.place, 8, tour), row.trophies);
        EXPECT_EQ(calculator.CalculateSoftPrize(row.place, 8, tour), row.prize);
        // With the minimum added to the line, not the line alone.
        EXPECT_EQ(calculator.GetPointsForDailyChest(row.place, 8, 10, 80), row.points);
        EXPECT_EQ(calculator.ShouldReceiveChest(row.place, 8), row.chest);
    }
}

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
    for (int place : {0, -3, 9, 100}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(calculator.CalculatePositionTrophies(place, 8, tour), -10);
        EXPECT_EQ(calculator.CalculateSoftPrize(place, 8, tour), 0);
        EXPECT_EQ(calculator.GetPointsForDailyChest(place, 8, 10, 80), 10);
        EXPECT_FALSE(calculator.ShouldReceiveChest(place, 8));
    }
    for (int players : {1, 0, -2}) {
        SCOPED_TRACE(players);
        EXPECT_EQ(calculator.CalculatePositionTrophies(1, players, tour), 30);
        EXPECT_EQ(calculator.CalculateSoftPrize(1, players, tour), 100);
        EXPECT_EQ(calculator.GetPointsForDailyChest(2, players, 10, 80), 10);
        EXPECT_EQ(calculator.CalculatePositionTrophies(2, players, tour), -10);
    }
}

TEST(MatchRewardCalculatorTest, ChestGoesToTheTopHalfThroughTheInventory) {
    const TourData tour = Tour(30, 10, 100, 1000, 4);
    RecordingChests chests;
    EXPECT_EQ(calculator.GetChestReward(chests, 3, 7, tour), chests.chest);
    EXPECT_EQ(calculator.GetChestReward(chests, 4, 7, tour), nullptr);
    EXPECT_EQ(chests.tours, std::vector<int>{4});

    chests.full = true;
    EXPECT_EQ(calculator.GetChestReward(chests, 1, 8, tour), nullptr);
    EXPECT_EQ(calculator.CalculateSoftPrize(1, 8, tour), 100);
}

}  // namespace
}  // namespace torvane
