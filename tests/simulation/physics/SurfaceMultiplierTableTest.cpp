/*
 * Adds two surfaces to a table and then the first one again, checking that the repeat is refused
 * with a single logged line and leaves the stored factors alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "simulation/physics/SurfaceMultiplierTable.h"

namespace torvane {
namespace {

TEST(SurfaceMultiplierTable, ASurfaceListedTwiceIsReportedAtLoadAndTheFirstEntryKept) {
    const UniqueId grass = UniqueId::Parse("5f0c8a0e-3b7e-4c55-9a51-0d1c2b3a4f50");
    const UniqueId sand = UniqueId::Parse("a1b2c3d4-0000-4000-8000-000000000001");
    std::vector<std::string> lines;
    // The sink captures lines by reference, so the previous sink has to be put back before lines
    // is destroyed.
    auto previous = platform::engine::Debug::SetSink(
        [&](platform::engine::LogType, std::string_view text) { lines.emplace_back(text); });
    SurfaceMultiplierTable table;
    EXPECT_TRUE(table.Add(grass, PhysicsStatsFactor(0.8f, 1, 1, 1, 1), PhysicsStatsFactor(), "Comet"));
    EXPECT_TRUE(table.Add(sand, PhysicsStatsFactor(0.6f, 1, 1, 1, 1), PhysicsStatsFactor(), "Comet"));
    // The different factor tells the two entries apart: the lookup below must still read 0.8, not
    // 0.1.
    EXPECT_FALSE(table.Add(grass, PhysicsStatsFactor(0.1f, 1, 1, 1, 1), PhysicsStatsFactor(), "Comet"));
    platform::engine::Debug::SetSink(previous);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Comet"), std::string::npos);
    EXPECT_NE(lines[0].find(grass.ToString()), std::string::npos);
    EXPECT_EQ(table.Count(), 2);
    ASSERT_NE(table.Find(grass), nullptr);
    EXPECT_EQ(table.Find(grass)->slowdown.UTopSpeed(), 0.8f);
    // An id that was not added gives a null pointer rather than a default entry.
    EXPECT_EQ(table.Find(UniqueId::Empty), nullptr);
}

}  // namespace
}  // namespace torvane
