/*
 * Checks that a map keyed by 16-bit client ids enumerates in insertion order and throws on a
 * duplicate Add or a missing At.
 */
#include <gtest/gtest.h>

#include "foundation/containers/ClientIdMap.h"
#include "foundation/core/Exceptions.h"

namespace torvane {
namespace {

TEST(ClientIdMapTest, EnumeratesInInsertionOrderAcrossRemovals) {
    ClientIdMap<int> map;
    map.Add(14, 1);
    map.Add(11, 2);
    map.Add(12, 3);
    map.Remove(11);
    // 5 lands at the end, neither in the gap left by 11 nor in key order.
    map.Add(5, 4);
    std::vector<std::int16_t> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::int16_t>{14, 12, 5}));
    EXPECT_THROW(map.Add(12, 9), ArgumentException);
    EXPECT_THROW(map.At(11), KeyNotFoundException);
    EXPECT_FALSE(map.Remove(11));
}

}  // namespace
}  // namespace torvane
