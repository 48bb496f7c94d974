/*
 * Pins down the random numbers: exact outputs for fixed seeds, range bounds, an even spread, and a
 * shared stream that repeats. Tests of RandomGenerator own their instance, while Random keeps one
 * state for the process and must be seeded before its draws can be compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/engine/services/Random.h"
#include "platform/engine/services/RandomGenerator.h"

namespace torvane::platform::engine {
namespace {

TEST(RandomGenerator, ProducesTheFixedXorshiftSequenceOfASeed) {
    // Worked out by hand from the xorshift128 recurrence; any library gives the same.
    RandomGenerator fortyTwo(42);
    for (std::uint32_t expected : {4076870683u, 2922739962u, 1700172395u, 2620808347u, 1864723394u}) {
        EXPECT_EQ(fortyTwo.NextUInt(), expected);
    }
    RandomGenerator zero(0);
    for (std::uint32_t expected : {1900725526u, 1900725046u, 559298752u}) {
        EXPECT_EQ(zero.NextUInt(), expected);
    }
    // Starts again from the seed used above. Its first output, 4076870683, is about 0.949 of 2^32
    // and yields 9, so the results follow the scaled output; the remainder by 10 would be 3.
    RandomGenerator ranges(42);
    std::vector<int> drawn;
    for (int i = 0; i < 10; ++i) drawn.push_back(ranges.Range(0, 10));
    EXPECT_EQ(drawn, (std::vector<int>{9, 6, 3, 6, 4, 4, 7, 5, 8, 1}));
}

TEST(RandomGenerator, StaysInsideItsRanges) {
    RandomGenerator generator(7);
    for (int i = 0; i < 10000; ++i) {
        float value = generator.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        int dice = generator.Range(-3, 4);
        ASSERT_GE(dice, -3);
        ASSERT_LT(dice, 4);
        float speed = generator.Range(-2.5f, 2.5f);
        ASSERT_GE(speed, -2.5f);
        ASSERT_LE(speed, 2.5f);
        // The width of this range, 2^32 - 1, does not fit in an int.
        int wide = generator.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(wide, std::numeric_limits<int>::max());
    }
    // An empty or reversed range returns its first bound.
    EXPECT_EQ(generator.Range(5, 5), 5);
    EXPECT_EQ(generator.Range(5, 2), 5);
    EXPECT_EQ(generator.Range(1.5f, 1.5f), 1.5f);
}

TEST(RandomGenerator, CoversEveryValueOfASmallRange) {
    RandomGenerator generator(1234);
    std::array<int, 6> counts{};
    // The mean is 1000 per value, and the limits below allow 15 percent either way.
    for (int i = 0; i < 6000; ++i) ++counts[static_cast<std::size_t>(generator.Range(0, 6))];
    for (int count : counts) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

TEST(Random, ProcessStreamRepeatsAfterTheSameSeed) {
    Random::InitState(42);
    // Braces evaluate from left to right, so both lists draw in the same order.
    std::vector<float> first = {Random::Value(), Random::Range(-1.0f, 1.0f), static_cast<float>(Random::Range(0, 100))};
    Random::InitState(42);
    std::vector<float> second = {Random::Value(), Random::Range(-1.0f, 1.0f), static_cast<float>(Random::Range(0, 100))};
    EXPECT_EQ(first, second);

    RandomGenerator own(42);
    EXPECT_EQ(first[0], own.Value());
}

}  // namespace
}  // namespace torvane::platform::engine
