/*
 * Checks the buffer that pairs each input with a car state and finds the pair again by the input's
 * tick. Pairs stay oldest first, leave from the front, and are limited to Capacity.
 */
#include <gtest/gtest.h>

#include "simulation/car/ReconciliationBuffer.h"

namespace torvane {
namespace {

// Adds one pair for each tick from first to last, both included, with the same tick in input and
// state.
void AddTicks(ReconciliationBuffer& buffer, std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t tick = first; tick <= last; ++tick) {
        UserInput input;
        input.Tick = tick;
        CarState state;
        state.Tick = tick;
        buffer.Add(input, state);
    }
}

TEST(ReconciliationBuffer, FindsTicksOldestFirstAndDropsUpToAPair) {
    ReconciliationBuffer buffer;
    AddTicks(buffer, 1, 10);
    EXPECT_EQ(buffer.FindInputIndex(1), 0);
    EXPECT_EQ(buffer.FindInputIndex(7), 6);
    EXPECT_EQ(buffer.FindInputIndex(11), -1);

    // Tick 4 is at index 3, so indices 0 to 3 go, tick 4 included, and ticks 5 to 10 remain.
    buffer.RemoveUpTo(buffer.FindInputIndex(4));
    ASSERT_EQ(buffer.Count(), 6);
    EXPECT_EQ(buffer[0].Input.Tick, 5u);
    EXPECT_EQ(buffer[5].State.Tick, 10u);
    EXPECT_EQ(buffer.FindInputIndex(4), -1);
}

TEST(ReconciliationBuffer, OldestPairGivesWayWhenFull) {
    ReconciliationBuffer buffer;
    AddTicks(buffer, 1, ReconciliationBuffer::Capacity);
    UserInput input;
    input.Tick = ReconciliationBuffer::Capacity + 1;
    // On a full buffer Add reports false.
    EXPECT_FALSE(buffer.Add(input, CarState()));
    AddTicks(buffer, ReconciliationBuffer::Capacity + 2, 300);

    ASSERT_EQ(buffer.Count(), ReconciliationBuffer::Capacity);
    EXPECT_EQ(buffer[0].Input.Tick, 300u - ReconciliationBuffer::Capacity + 1);
    EXPECT_EQ(buffer[ReconciliationBuffer::Capacity - 1].Input.Tick, 300u);
    EXPECT_EQ(buffer.FindInputIndex(10), -1);
}

TEST(ReconciliationBuffer, PairsShareTheInputsMultiplierSet) {
    ReconciliationBuffer buffer;
    UserInput input;
    input.Tick = 1;
    buffer.Add(input, CarState());
    // Changed after Add, yet visible in the buffer: the pair holds the same set, not a copy.
    input.StatsFactor->Set(0.5f);
    EXPECT_EQ(buffer[0].Input.StatsFactor->UTopSpeed(), 0.5f);
}

}  // namespace
}  // namespace torvane
