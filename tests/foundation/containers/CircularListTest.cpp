/*
 * Exercises a fixed-size ring that is indexed from the newest element, 0, back to the oldest.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/containers/CircularList.h"

namespace torvane {
namespace {

TEST(CircularList, FullRingOverwritesTheOldestAndReadsNewestFirst) {
    CircularList<int> ring(3);
    for (int value : {1, 2, 3, 4}) ring.Add(value);
    EXPECT_EQ(ring.Length(), 3);
    EXPECT_EQ(ring[0], 4);
    EXPECT_EQ(ring[1], 3);
    EXPECT_EQ(ring[2], 2);

    // Writes go to the same slot that reads use: the 30 placed at index 1 moves to index 2 when 5
    // is added, and the 2 drops out.
    ring[1] = 30;
    ring.Add(5);
    EXPECT_EQ(ring[0], 5);
    EXPECT_EQ(ring[2], 30);
}

TEST(CircularList, RejectsIndexesOutsideTheValidElements) {
    CircularList<int> ring(3);
    ring.Add(7);
    EXPECT_EQ(ring[0], 7);
    // Indexes 1 and 2 lie within the capacity but hold nothing yet; the bound is Length, not the
    // number of slots.
    for (int i : {-1, 1, 2, 3}) EXPECT_THROW(ring[i], std::out_of_range) << i;
    // Access through a const reference must check the index too.
    const auto& readOnly = ring;
    EXPECT_THROW(readOnly[-1], std::out_of_range);
}

TEST(CircularList, ClearEmptiesTheRingAndStartsAgain) {
    CircularList<int> ring(2);
    for (int value : {1, 2, 3}) ring.Add(value);
    ring.Clear();
    EXPECT_EQ(ring.Length(), 0);
    EXPECT_THROW(ring[0], std::out_of_range);
    ring.Add(9);
    EXPECT_EQ(ring.Length(), 1);
    EXPECT_EQ(ring[0], 9);
}

TEST(CircularList, NeedsAtLeastOneSlot) {
    EXPECT_THROW(CircularList<int>(0), std::invalid_argument);
    CircularList<int> single(1);
    single.Add(1);
    single.Add(2);
    EXPECT_EQ(single[0], 2);
}

}  // namespace
}  // namespace torvane
