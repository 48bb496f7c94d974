/*
 * Records a lap moving along x at 10 units a second, takes it through its text form and back, then
 * checks poses between samples and past the end, and that malformed text is refused.
 */
#include "race/GhostLap.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(GhostLap, KeepsAPoseEveryTenthAndReadsBackWhatItWrote) {
    GhostLap lap;
    for (int step = 0; step <= 50; ++step) {
        const float t = 0.02f * static_cast<float>(step);
        lap.Record(t, Vector3(10.0f * t, 0.0f, 0.0f), Quaternion::Identity());
    }
    EXPECT_EQ(lap.Samples().size(), 10u) << "one every 0.1 s of a second's lap";
    const GhostLap read = GhostLap::Parse(lap.Serialize());
    ASSERT_EQ(read.Samples().size(), lap.Samples().size());
    Vector3 position;
    Quaternion rotation;
    ASSERT_TRUE(read.PoseAt(0.25f, position, rotation));
    EXPECT_NEAR(position.x, 2.5f, 0.05f) << "between two samples";
    ASSERT_TRUE(read.PoseAt(50.0f, position, rotation));
    EXPECT_NEAR(position.x, lap.Samples().back().position.x, 1e-4f) << "held at the end";

    // In order: three of a sample's eight numbers, a time going back from 1 to 0.5, words, a NaN
    // time. One bad sample empties the whole lap.
    for (const char* broken : {"1 2 3", "1 0 0 0 0 0 0 1;0.5 0 0 0 0 0 0 1;", "x y z;", "nan 0 0 0 0 0 0 1;"}) {
        EXPECT_TRUE(GhostLap::Parse(broken).Empty()) << broken;
    }
}

}  // namespace
}  // namespace torvane
