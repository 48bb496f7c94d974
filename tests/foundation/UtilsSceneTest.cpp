/*
 * Checks the search for the nearest hit in a raycast buffer of which only the first count entries
 * are valid.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/Utils.h"

namespace torvane {
namespace {

using platform::engine::RaycastHit;

// Sets just the distance, the one field these cases vary.
std::vector<RaycastHit> Hits(std::initializer_list<float> distances) {
    std::vector<RaycastHit> hits;
    for (float distance : distances) {
        RaycastHit hit;
        hit.distance = distance;
        hits.push_back(hit);
    }
    return hits;
}

TEST(Utils, ClosestRaycastHitIsTheFirstSmallestAmongTheCountedHits) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // Index 0 is also the answer for a count of 0 and for hits that are all infinitely far, so a
    // caller must check the count itself before using the hit.
    const struct {
        std::vector<RaycastHit> hits;
        int count;
        int expected;
    } cases[] = {
        {Hits({5, 2, 8}), 3, 1},
        {Hits({5, 2, 2}), 3, 1},       // equal distances: the first wins
        {Hits({5, 9, 0.5f}), 2, 0},    // hits past count are not looked at
        {Hits({4, 3}), 0, 0},
        {Hits({Inf, Inf}), 2, 0},
        {Hits({Inf, 7}), 2, 1},
        {Hits({0, 1}), 2, 0},          // a sweep that starts inside reports distance 0
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::GetClosestRaycastHitIndex(c.hits, c.count), c.expected) << c.count;
}

TEST(Utils, CountPastTheHitBufferIsRejected) {
    const auto hits = Hits({1, 2});
    // Three counted hits in a buffer of two must throw, not read past the end.
    EXPECT_THROW(Utils::GetClosestRaycastHitIndex(hits, 3), std::out_of_range);
}

}  // namespace
}  // namespace torvane
